// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Option.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <filesystem>
#include <system_error>

#include "platform/MessageBox.h"
#include "platform/qt/ResourceText.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "settings/ConversionSettings.h"
#include "ui/FolderDialog.h"

namespace {

// By frequencyIndex; the numbers are right-aligned in the list.
constexpr const char* kFrequencyItems[kFrequencyCount] = {
    QT_TRANSLATE_NOOP("COption", " Automatic (Fastest & Optimal Way, Recommended)"),
    QT_TRANSLATE_NOOP("COption", "   8000 Hertz"),
    QT_TRANSLATE_NOOP("COption", " 11025 Hertz"),
    QT_TRANSLATE_NOOP("COption", " 12000 Hertz"),
    QT_TRANSLATE_NOOP("COption", " 16000 Hertz"),
    QT_TRANSLATE_NOOP("COption", " 22050 Hertz"),
    QT_TRANSLATE_NOOP("COption", " 24000 Hertz"),
    QT_TRANSLATE_NOOP("COption", " 32000 Hertz"),
    QT_TRANSLATE_NOOP("COption", " 44100 Hertz"),
};

// By channelMode.
constexpr const char* kChannelItems[] = {
    QT_TRANSLATE_NOOP("COption", " Automatic (Fastest & Optimal Way, Recommended)"),
    QT_TRANSLATE_NOOP("COption", " Mono"),
    QT_TRANSLATE_NOOP("COption", " Stereo"),
};

// By the bitrate mode box: constant, then variable.
constexpr const char* kBitrateModeItems[] = {
    QT_TRANSLATE_NOOP("COption", " Constant bitrate (CBR)"),
    QT_TRANSLATE_NOOP("COption", " Variable bitrate (VBR)"),
};

// By VBR level, with LAME's typical average bitrates.
constexpr const char* kVbrQualityItems[kVbrQualityMax + 1] = {
    QT_TRANSLATE_NOOP("COption", " V0: about 245 kbit/s, the best sound"),
    QT_TRANSLATE_NOOP("COption", " V1: about 225 kbit/s"),
    QT_TRANSLATE_NOOP("COption", " V2: about 190 kbit/s, transparent for most music"),
    QT_TRANSLATE_NOOP("COption", " V3: about 175 kbit/s"),
    QT_TRANSLATE_NOOP("COption", " V4: about 165 kbit/s"),
    QT_TRANSLATE_NOOP("COption", " V5: about 130 kbit/s"),
    QT_TRANSLATE_NOOP("COption", " V6: about 115 kbit/s"),
    QT_TRANSLATE_NOOP("COption", " V7: about 100 kbit/s"),
    QT_TRANSLATE_NOOP("COption", " V8: about 85 kbit/s"),
    QT_TRANSLATE_NOOP("COption", " V9: about 65 kbit/s, the smallest files"),
};

// By encoder quality.
constexpr const char* kEncoderQualityItems[kEncoderQualityMax + 1] = {
    QT_TRANSLATE_NOOP("COption", " 0: best, slowest"),
    QT_TRANSLATE_NOOP("COption", " 1"),
    QT_TRANSLATE_NOOP("COption", " 2: recommended for music"),
    QT_TRANSLATE_NOOP("COption", " 3"),
    QT_TRANSLATE_NOOP("COption", " 4"),
    QT_TRANSLATE_NOOP("COption", " 5"),
    QT_TRANSLATE_NOOP("COption", " 6"),
    QT_TRANSLATE_NOOP("COption", " 7: fast"),
    QT_TRANSLATE_NOOP("COption", " 8"),
    QT_TRANSLATE_NOOP("COption", " 9: fastest"),
};

// Position of the "Variable bitrate (VBR)" item in kBitrateModeItems; "Constant bitrate (CBR)"
// sits at 0.
constexpr int kBitrateModeVariable = 1;
// The level offered when the user turns VBR on.
constexpr int kSuggestedVbrQuality = 2;

// An index outside the list leaves the box without a selection.
void SelectIndex(QComboBox& combo, int nIndex)
{
    // Stored settings may hold an index the list does not have. For example, frequencyIndex 12
    // against the nine frequency items gives -1, an empty box, and not a wrong item.
    combo.setCurrentIndex(nIndex >= 0 && nIndex < combo.count() ? nIndex : -1);
}

// The selected index, or the stored one when nothing is selected.
int16_t SelectedOr(const QComboBox& combo, int16_t nStored)
{
    // -1 means the user saw an empty box and chose nothing, so OnOK must not turn that into a
    // stored value.
    const int nIndex = combo.currentIndex();
    // If the box shows nothing, the old value is kept, even when it lies outside the list.
    return nIndex < 0 ? nStored : static_cast<int16_t>(nIndex);
}

}  // namespace

COption::COption(QWidget* pParent)
    : CTemplateDialog(IDD_OPTIONS, pParent), m_pFrequency(GetDlgItemAs<QComboBox>(IDC_FREQUENCY)),
      m_pChannelMode(GetDlgItemAs<QComboBox>(IDC_CHANNEL_MODE)), m_pBitrate(GetDlgItemAs<QComboBox>(IDC_BITRATE)),
      m_pCopyTags(GetDlgItemAs<QCheckBox>(IDC_COPY_TAGS)), m_pBitrateMode(GetDlgItemAs<QComboBox>(IDC_BITRATE_MODE)),
      m_pVbrQuality(GetDlgItemAs<QComboBox>(IDC_VBR_QUALITY)),
      m_pEncoderQuality(GetDlgItemAs<QComboBox>(IDC_ENCODER_QUALITY)),
      m_pSpeechFilter(GetDlgItemAs<QCheckBox>(IDC_SPEECH_FILTER)),
      m_pSplitImages(GetDlgItemAs<QCheckBox>(IDC_SPLIT_IMAGES)), m_pReplayGain(GetDlgItemAs<QCheckBox>(IDC_REPLAY_GAIN))
{
    // Enter presses OK alone: a button the user pressed before (Reset, "...")
    // keeps the focus but never becomes the default.
    for (QPushButton* pButton : findChildren<QPushButton*>())
        pButton->setAutoDefault(false);
    // Each tooltip is the string resource that has the same id as its control.
    for (const int nId : {IDC_BITRATE_MODE, IDC_VBR_QUALITY, IDC_ENCODER_QUALITY, IDC_SPEECH_FILTER, IDC_SPLIT_IMAGES,
                          IDC_REPLAY_GAIN}) {
        GetDlgItem(nId)->setToolTip(ResourceText(LoadResString(nId)));
    }
    // This fires for every index change, including the ones caused by clear(), addItem and
    // setCurrentIndex in OnInitDialog. The enabled states therefore follow the box even when the
    // code moves it.
    connect(m_pBitrateMode, &QComboBox::currentIndexChanged, this, [this] { OnBitrateModeChanged(); });
    // The browse button has no descriptive text of its own, so screen readers get this name.
    GetDlgItem(IDC_BROWSE)->setAccessibleName(tr("Choose the output folder"));
}

void COption::OnInitDialog()
{
    GetDlgItem(IDC_BROWSE)->setEnabled(true);
    // Shows the stored folder, which OnOK saved with a trailing '/'.
    SetDlgItemText(IDC_OUTPUT_FOLDER, QString::fromStdString(g_settings.outputFolder));

    // OnInitDialog also runs again from OnReset, so every box is emptied before it is filled;
    // otherwise its items would appear twice.
    m_pFrequency->clear();
    for (const char* pszItem : kFrequencyItems)
        m_pFrequency->addItem(tr(pszItem));

    m_pChannelMode->clear();
    m_pBitrate->clear();
    GetDlgItem(IDC_BITRATE_NOTE)->show();
    // The template's labels name the rows in another order than the boxes.
    SetDlgItemText(IDC_SECOND_LABEL, tr("Channel Mode:"));
    SetDlgItemText(IDC_THIRD_LABEL, tr("Bits per Second:"));

    for (const char* pszItem : kChannelItems)
        m_pChannelMode->addItem(tr(pszItem));
    // Pads each rate to four characters, so 32 becomes "  32 kbits per second" and lines up under
    // " 320".
    for (int nKbps : BitrateTable)
        m_pBitrate->addItem(tr("%1 kbits per second").arg(nKbps, 4));

    // For each box, the stored index is the position of its item.
    SelectIndex(*m_pFrequency, g_settings.frequencyIndex);
    SelectIndex(*m_pChannelMode, g_settings.channelMode);
    SelectIndex(*m_pBitrate, g_settings.bitrateIndex);
    m_pCopyTags->setChecked(g_settings.copyTags);

    m_pBitrateMode->clear();
    m_pVbrQuality->clear();
    m_pEncoderQuality->clear();
    for (const char* pszItem : kBitrateModeItems)
        m_pBitrateMode->addItem(tr(pszItem));
    for (const char* pszItem : kVbrQualityItems)
        m_pVbrQuality->addItem(tr(pszItem));
    for (const char* pszItem : kEncoderQualityItems)
        m_pEncoderQuality->addItem(tr(pszItem));
    // A negative vbrQuality stands for constant bitrate.
    const bool bVbr = g_settings.vbrQuality >= 0;
    // Under constant bitrate, the V box still shows V2, so switching to VBR starts from that
    // level.
    SelectIndex(*m_pVbrQuality, bVbr ? g_settings.vbrQuality : kSuggestedVbrQuality);
    SelectIndex(*m_pEncoderQuality, g_settings.encoderQuality);
    m_pSpeechFilter->setChecked(g_settings.speechFilter);
    m_pSplitImages->setChecked(g_settings.splitImages);
    m_pReplayGain->setChecked(g_settings.replayGain);
    // The mode is set only after the V box is filled, so the enabled states below already see its
    // contents.
    m_pBitrateMode->setCurrentIndex(bVbr ? kBitrateModeVariable : 0);
    // Called directly because refilling the mode box already left it at index 0. For constant
    // bitrate, setCurrentIndex(0) is then no change and sends no signal.
    OnBitrateModeChanged();
}

bool COption::IsVbrChosen() const
{
    return m_pBitrateMode->currentIndex() == kBitrateModeVariable;
}

void COption::OnBitrateModeChanged()
{
    // The two boxes are never enabled together; the disabled one keeps its selection for a later
    // switch.
    m_pBitrate->setEnabled(!IsVbrChosen());
    m_pVbrQuality->setEnabled(IsVbrChosen());
}

void COption::OnCommand(int nId)
{
    // Browse and Reset stay inside the dialog; every other id goes to the base class.
    if (nId == IDC_BROWSE)
        OnBrowse();
    else if (nId == IDC_RESET)
        OnReset();
    else
        CTemplateDialog::OnCommand(nId);
}

void COption::OnBrowse()
{
    // Opens at the stored folder, not at one chosen a moment ago.
    CFolderDialog dlg(tr("Specify the Output Folder"), QString::fromStdString(g_settings.outputFolder), this);
    // A cancelled folder dialog leaves the field as it was.
    if (dlg.DoModal() == IDOK)
        SetDlgItemText(IDC_OUTPUT_FOLDER, dlg.m_szSelectedPath);
}

void COption::OnOK()
{
    // The field may also have been typed into, so only emptiness is checked here.
    std::string strFolder = GetDlgItemText(IDC_OUTPUT_FOLDER).toStdString();
    // The dialog stays open and nothing is stored; none of the settings below change.
    if (strFolder.empty()) {
        ShowMessageBox(tr("Invalidate Output Folder!").toStdString(), kMessageBoxCaption, MB_OK | MB_ICONERROR);
        return;
    }
    // "/home/u/Out" is stored as "/home/u/Out/"; a path that already ends in '/' is kept as is.
    if (strFolder.back() != '/')
        strFolder += '/';
    g_settings.outputFolder = strFolder;
    g_settings.frequencyIndex = SelectedOr(*m_pFrequency, g_settings.frequencyIndex);
    g_settings.channelMode = SelectedOr(*m_pChannelMode, g_settings.channelMode);
    // The bitrate index is saved even under VBR, so switching back to CBR later restores it.
    g_settings.bitrateIndex = SelectedOr(*m_pBitrate, g_settings.bitrateIndex);
    g_settings.copyTags = m_pCopyTags->isChecked();
    // If VBR is chosen with no level selected, V2 is stored. Under CBR, kVbrOff is stored and the
    // shown V level is dropped.
    g_settings.vbrQuality = IsVbrChosen() ? SelectedOr(*m_pVbrQuality, kSuggestedVbrQuality) : kVbrOff;
    g_settings.encoderQuality = SelectedOr(*m_pEncoderQuality, g_settings.encoderQuality);
    g_settings.speechFilter = m_pSpeechFilter->isChecked();
    g_settings.splitImages = m_pSplitImages->isChecked();
    g_settings.replayGain = m_pReplayGain->isChecked();
    // Only g_settings in memory has changed; nothing is written here.
    EndDialog(IDOK);
}

void COption::OnReset()
{
    // Any answer other than Yes leaves everything untouched.
    if (ShowMessageBox(tr("Reset ALL Options, Are You Sure?").toStdString(), kMessageBoxCaption,
                       MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // A file that cannot be deleted is read back below instead.
    std::error_code ec;
    // The error is ignored on purpose. LoadSettings then runs whether or not the file was removed.
    std::filesystem::remove(SettingsFilePath(), ec);
    LoadSettings();
    // Refills every box from the reloaded settings and throws away any edits not yet confirmed
    // with OK.
    OnInitDialog();
    // Reset has already changed g_settings, even if the dialog is later cancelled, so the summary
    // is refreshed now.
    UpdateSettingsSummary();
}
