// SPDX-License-Identifier: GPL-3.0-or-later
// The Options dialog driven as a user would: it edits the settings in memory,
// OK adds the folder's "/", Cancel changes nothing, Reset restores the defaults
// at once and refreshes the status bar's summary.
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

#include "resources/Resource.h"
#include "settings/ConversionSettings.h"
#include "tests/support/TempHome.h"
#include "tests/support_qt/QtTestApp.h"
#include "tests/support_qt/ScriptedMessageBoxes.h"
#include "tests/ui_options/ModalDriver.h"
#include "ui/Option.h"

namespace fs = std::filesystem;

namespace {

// Items in box order: a stored frequencyIndex selects the item at the same position, so 0 is
// Automatic and 8 is 44100 Hertz. The padding spaces are part of each text and are compared
// exactly.
const QStringList kFrequencyTexts = {
    " Automatic (Fastest & Optimal Way, Recommended)",
    "   8000 Hertz",
    " 11025 Hertz",
    " 12000 Hertz",
    " 16000 Hertz",
    " 22050 Hertz",
    " 24000 Hertz",
    " 32000 Hertz",
    " 44100 Hertz",
};

const QStringList kChannelTexts = {" Automatic (Fastest & Optimal Way, Recommended)", " Mono", " Stereo"};

// Seventeen entries: index 0 is 8 kbit, 11 is 128 kbit (the default), 16 is 320 kbit.
const QStringList kBitrateTexts = {
    "   8 kbits per second", "  16 kbits per second", "  24 kbits per second", "  32 kbits per second",
    "  40 kbits per second", "  48 kbits per second", "  56 kbits per second", "  64 kbits per second",
    "  80 kbits per second", "  96 kbits per second", " 112 kbits per second", " 128 kbits per second",
    " 160 kbits per second", " 192 kbits per second", " 224 kbits per second", " 256 kbits per second",
    " 320 kbits per second",
};

// Collects every item text in order, so a whole list can be compared at once and a rebuilt list
// that was appended to shows up as too long.
QStringList Items(const QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

// EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions that return
// void.
QComboBox& Combo(const COption& dlg, int nId)
{
    auto* pCombo = dlg.GetDlgItemAs<QComboBox>(nId);
    EXPECT_NE(pCombo, nullptr);
    return *pCombo;
}

// A failed ASSERT only leaves Click, and the calling callback goes on.
void Click(const COption& dlg, int nId)
{
    auto* pButton = dlg.GetDlgItemAs<QPushButton>(nId);
    ASSERT_NE(pButton, nullptr);
    pButton->click();
}

// A snapshot of the four stored fields. The defaulted == lets EXPECT_EQ compare a whole snapshot,
// and PrintTo makes gtest print it readably when they differ.
struct StoredSettings
{
    std::string outputFolder;
    int frequencyIndex;
    int channelMode;
    int bitrateIndex;

    static StoredSettings Current()
    {
        return {g_settings.outputFolder, g_settings.frequencyIndex, g_settings.channelMode, g_settings.bitrateIndex};
    }
    bool operator==(const StoredSettings&) const = default;
};

void PrintTo(const StoredSettings& s, std::ostream* pOut)
{
    *pOut << "{" << s.outputFolder << ", " << s.frequencyIndex << ", " << s.channelMode << ", " << s.bitrateIndex
          << "}";
}

// Every test starts from default settings and a fresh settings store. Every summary text sent to
// the status bar is recorded in m_summaries, so a test can count the refreshes.
class OptionTest : public testing::Test
{
protected:
    OptionTest()
    {
        TestApplication();
        g_settings = ConversionSettings{};
        InitSettingsStore();
        SetSettingsSummaryReceiver([this](const std::string& strText) { m_summaries.push_back(strText); });
    }
    // Clears the receiver, whose lambda captures this, so nothing is sent to a destroyed fixture.
    ~OptionTest() override { SetSettingsSummaryReceiver({}); }

    // The fields are int16_t, so the values cast here, including -1 and 99, fit.
    void SetStored(const std::string& strFolder, int nFrequency, int nChannel, int nBitrate)
    {
        g_settings.outputFolder = strFolder;
        g_settings.frequencyIndex = static_cast<int16_t>(nFrequency);
        g_settings.channelMode = static_cast<int16_t>(nChannel);
        g_settings.bitrateIndex = static_cast<int16_t>(nBitrate);
    }

    // Opens the dialog modally and runs fn once it shows.
    int RunOptions(std::function<void(COption&)> fn)
    {
        // The hook is registered before DoModal, so its timer fires from inside the modal loop.
        // DoModal returns only once the dialog closes, so each fn given here ends by clicking OK
        // or Cancel.
        COption dlg;
        WhenModalShown<COption>(std::move(fn));
        return dlg.DoModal();
    }

    CTempHome m_home;
    // Scripted boxes: PushAnswer queues a reply, and Asked() lists every box shown with its text
    // and type.
    CScriptedMessageBoxes m_boxes;
    std::vector<std::string> m_summaries;
};

TEST_F(OptionTest, OpensWithDefaultsAndRelabelledRows)
{
    // Focus is read inside the callback, while the dialog is still shown.
    QWidget* pFocus = nullptr;
    COption dlg;
    WhenModalShown<COption>([&](COption& shown) {
        pFocus = shown.focusWidget();
        static_cast<QDialog&>(shown).reject();
    });
    // Rejecting the dialog makes DoModal return IDC_CANCEL.
    EXPECT_EQ(dlg.DoModal(), IDC_CANCEL);

    const QString strDefault = QString::fromStdString(DefaultOutputFolder());
    EXPECT_TRUE(strDefault.endsWith('/'));
    EXPECT_EQ(dlg.GetDlgItemText(IDC_OUTPUT_FOLDER), strDefault);
    // The folder field is disabled, so only Browse can change it.
    EXPECT_FALSE(dlg.GetDlgItem(IDC_OUTPUT_FOLDER)->isEnabled());
    EXPECT_TRUE(dlg.GetDlgItem(IDC_BROWSE)->isEnabled());
    EXPECT_EQ(pFocus, dlg.GetDlgItem(IDC_OK));

    EXPECT_EQ(dlg.GetDlgItemText(IDC_FREQUENCY_LABEL), "Sampling Frequency:");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_SECOND_LABEL), "Channel Mode:");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_THIRD_LABEL), "Bits per Second:");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_BITRATE_NOTE), "NOTE: The Bitrate is Estimated  for Stereo 44100 Hz.");
    EXPECT_FALSE(dlg.GetDlgItem(IDC_BITRATE_NOTE)->isHidden());

    EXPECT_EQ(Items(Combo(dlg, IDC_FREQUENCY)), kFrequencyTexts);
    EXPECT_EQ(Items(Combo(dlg, IDC_CHANNEL_MODE)), kChannelTexts);
    EXPECT_EQ(Items(Combo(dlg, IDC_BITRATE)), kBitrateTexts);
    // Defaults: Automatic frequency, Automatic channels, 128 kbit (index 11).
    EXPECT_EQ(Combo(dlg, IDC_FREQUENCY).currentIndex(), 0);
    EXPECT_EQ(Combo(dlg, IDC_CHANNEL_MODE).currentIndex(), 0);
    EXPECT_EQ(Combo(dlg, IDC_BITRATE).currentText(), " 128 kbits per second");
}

TEST_F(OptionTest, SelectionsAreTheStoredIndices)
{
    // Index 8 selects 44100 Hertz, 2 selects Stereo and 16 selects 320 kbit.
    SetStored("/music/", 8, 2, 16);
    RunOptions([](COption& dlg) {
        EXPECT_EQ(Combo(dlg, IDC_FREQUENCY).currentText(), " 44100 Hertz");
        EXPECT_EQ(Combo(dlg, IDC_CHANNEL_MODE).currentText(), " Stereo");
        EXPECT_EQ(Combo(dlg, IDC_BITRATE).currentText(), " 320 kbits per second");
        Combo(dlg, IDC_FREQUENCY).setCurrentIndex(3);
        Combo(dlg, IDC_CHANNEL_MODE).setCurrentIndex(1);
        Combo(dlg, IDC_BITRATE).setCurrentIndex(0);
        Click(dlg, IDC_OK);
    });
    // OK stores the new indices 3, 1 and 0 and leaves the folder as it was.
    EXPECT_EQ(StoredSettings::Current(), (StoredSettings{"/music/", 3, 1, 0}));
}

TEST_F(OptionTest, IndexOutsideListLeavesBoxUnselectedAndOkKeepsIt)
{
    // Both -1 and 99 lie outside every list. currentIndex -1 means no item is selected, and OK
    // writes back the stored values instead of -1.
    for (const int nOutside : {-1, 99}) {
        SCOPED_TRACE(nOutside);
        SetStored("/music/", nOutside, nOutside, nOutside);
        EXPECT_EQ(RunOptions([](COption& dlg) {
                      for (int nId : {IDC_FREQUENCY, IDC_CHANNEL_MODE, IDC_BITRATE})
                          EXPECT_EQ(Combo(dlg, nId).currentIndex(), -1) << nId;
                      Click(dlg, IDC_OK);
                  }),
                  IDC_OK);
        EXPECT_EQ(StoredSettings::Current(), (StoredSettings{"/music/", nOutside, nOutside, nOutside}));
    }
}

TEST_F(OptionTest, OkAddsTheFolderSlashOnlyWhenMissing)
{
    // A slash is added only when missing: "/" stays "/", and spaces and backslashes pass through
    // unchanged.
    const struct
    {
        const char* pszStored;
        const char* pszAfterOk;
    } kCases[] = {
        {"/srv/music", "/srv/music/"},
        {"/srv/music/", "/srv/music/"},
        {"/", "/"},
        {"/srv/with space\\and backslash", "/srv/with space\\and backslash/"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszStored);
        // 0, 0, 11 are the default indices, so only the folder varies between cases.
        SetStored(c.pszStored, 0, 0, 11);
        RunOptions([](COption& dlg) { Click(dlg, IDC_OK); });
        EXPECT_EQ(g_settings.outputFolder, c.pszAfterOk);
    }
}

TEST_F(OptionTest, ChosenFolderIsShownThenStoredWithSlashOnOk)
{
    const fs::path stored = m_home.MakeDir("stored");
    const fs::path chosen = m_home.MakeDir("chosen");
    // Stored with a trailing slash; absolutePath() drops it, which the first opened-at check
    // relies on.
    SetStored(stored.string() + "/", 0, 0, 11);

    QString strFirstOpenedAt;
    QString strSecondOpenedAt;
    QString strTitle;
    RunOptions([&](COption& dlg) {
        // Registered inside the callback, just before Browse, so the chooser is found from the
        // modal loop that Browse starts. Click returns only after the chooser closes.
        WhenModalShown<QFileDialog>([&](QFileDialog& chooser) {
            strTitle = chooser.windowTitle();
            strFirstOpenedAt = chooser.directory().absolutePath();
            chooser.setDirectory(QString::fromStdString(chosen.string()));
            static_cast<QDialog&>(chooser).accept();
        });
        Click(dlg, IDC_BROWSE);
        // The field shows the chosen path without a slash; the slash is added only on OK.
        EXPECT_EQ(dlg.GetDlgItemText(IDC_OUTPUT_FOLDER), QString::fromStdString(chosen.string()));
        // Nothing is stored before OK, and the chooser opens at the stored folder.
        EXPECT_EQ(g_settings.outputFolder, stored.string() + "/");
        // The second chooser again opens at the stored folder, not at the one just chosen, and
        // rejecting it leaves the field unchanged.
        WhenModalShown<QFileDialog>([&](QFileDialog& chooser) {
            strSecondOpenedAt = chooser.directory().absolutePath();
            chooser.reject();
        });
        Click(dlg, IDC_BROWSE);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_OUTPUT_FOLDER), QString::fromStdString(chosen.string()));
        Click(dlg, IDC_OK);
    });
    EXPECT_EQ(strTitle, "Specify the Output Folder");
    EXPECT_EQ(strFirstOpenedAt, QString::fromStdString(stored.string()));
    EXPECT_EQ(strSecondOpenedAt, QString::fromStdString(stored.string()));
    EXPECT_EQ(g_settings.outputFolder, chosen.string() + "/");
}

// With an empty folder, OK shows one error box and the dialog stays open. Cancel then closes it
// with IDC_CANCEL, and nothing is stored.
TEST_F(OptionTest, EmptyFolderIsRefusedAndDialogStaysOpen)
{
    SetStored("", 2, 1, 5);
    bool bStillOpen = false;
    EXPECT_EQ(RunOptions([&](COption& dlg) {
                  Click(dlg, IDC_OK);
                  bStillOpen = dlg.isVisible();
                  Click(dlg, IDC_CANCEL);
              }),
              IDC_CANCEL);
    EXPECT_TRUE(bStillOpen);
    const auto boxes = m_boxes.Asked();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].strText, "Invalidate Output Folder!");
    // The type is the combined flag value of the box shown.
    EXPECT_EQ(boxes[0].nType, unsigned(MB_OK | MB_ICONERROR));
    EXPECT_EQ(StoredSettings::Current(), (StoredSettings{"", 2, 1, 5}));
}

// Cancel after Browse and after changing two boxes must keep every stored field and send no
// status-bar summary.
TEST_F(OptionTest, CancelChangesNothing)
{
    const fs::path chosen = m_home.MakeDir("chosen");
    SetStored("/srv/music/", 4, 2, 9);
    const StoredSettings before = StoredSettings::Current();
    EXPECT_EQ(RunOptions([&](COption& dlg) {
                  WhenModalShown<QFileDialog>([&](QFileDialog& chooser) {
                      chooser.setDirectory(QString::fromStdString(chosen.string()));
                      static_cast<QDialog&>(chooser).accept();
                  });
                  Click(dlg, IDC_BROWSE);
                  Combo(dlg, IDC_FREQUENCY).setCurrentIndex(1);
                  Combo(dlg, IDC_BITRATE).setCurrentIndex(16);
                  Click(dlg, IDC_CANCEL);
              }),
              IDC_CANCEL);
    EXPECT_EQ(StoredSettings::Current(), before);
    EXPECT_TRUE(m_summaries.empty());
}

TEST_F(OptionTest, CopyTagsBoxRoundTripsThroughConfigIniAndReset)
{
    const auto box = [](const COption& dlg) { return dlg.GetDlgItemAs<QCheckBox>(IDC_COPY_TAGS); };
    bool bCheckedAtFirst = false;
    RunOptions([&](COption& dlg) {
        bCheckedAtFirst = box(dlg)->isChecked();
        EXPECT_EQ(box(dlg)->text(), "Copy tags and cover art");
        // The box starts checked, so this click unchecks it.
        box(dlg)->click();
        Click(dlg, IDC_OK);
    });
    EXPECT_TRUE(bCheckedAtFirst);
    EXPECT_FALSE(g_settings.copyTags);

    // Save, then overwrite in memory, then load: the false that comes back can only come from the
    // file. The test requires both calls to return 1.
    ASSERT_EQ(SaveSettings(), 1);
    g_settings.copyTags = true;
    ASSERT_EQ(LoadSettings(), 1);
    EXPECT_FALSE(g_settings.copyTags);

    // Cancel keeps the stored value; Reset checks the box again at once.
    m_boxes.PushAnswer(IDYES);
    // Both flags start opposite to their expected values, so a callback that never runs fails the
    // checks below.
    bool bCheckedOnOpen = true;
    bool bCheckedAfterReset = false;
    RunOptions([&](COption& dlg) {
        bCheckedOnOpen = box(dlg)->isChecked();
        box(dlg)->click();
        Click(dlg, IDC_CANCEL);
    });
    // The IDYES queued above is not used by this run, which shows no box; Reset in the next run
    // takes it.
    EXPECT_FALSE(g_settings.copyTags);
    RunOptions([&](COption& dlg) {
        Click(dlg, IDC_RESET);
        bCheckedAfterReset = box(dlg)->isChecked();
        Click(dlg, IDC_CANCEL);
    });
    EXPECT_FALSE(bCheckedOnOpen);
    EXPECT_TRUE(bCheckedAfterReset);
    // Reset writes the defaults to the settings at once, even though Cancel follows.
    EXPECT_TRUE(g_settings.copyTags);
}

// The sound choices and the two switches beside them, as the dialog shows them.
struct ShownChoices
{
    // Field order matches the braced lists below: the three selected indices, whether the bitrate
    // and V boxes are enabled, then the three check boxes.
    int bitrateMode, vbrQuality, encoderQuality;
    bool bitrateEnabled, vbrQualityEnabled;
    bool speechFilter, splitImages, replayGain;

    // Reads the current state of the dialog's controls, not the stored settings.
    static ShownChoices Of(const COption& dlg)
    {
        const auto checked = [&](int nId) { return dlg.GetDlgItemAs<QCheckBox>(nId)->isChecked(); };
        return {Combo(dlg, IDC_BITRATE_MODE).currentIndex(),
                Combo(dlg, IDC_VBR_QUALITY).currentIndex(),
                Combo(dlg, IDC_ENCODER_QUALITY).currentIndex(),
                Combo(dlg, IDC_BITRATE).isEnabled(),
                Combo(dlg, IDC_VBR_QUALITY).isEnabled(),
                checked(IDC_SPEECH_FILTER),
                checked(IDC_SPLIT_IMAGES),
                checked(IDC_REPLAY_GAIN)};
    }
    bool operator==(const ShownChoices&) const = default;
};

// Lets gtest print both sides when two ShownChoices differ.
std::ostream& operator<<(std::ostream& out, const ShownChoices& c)
{
    return out << "mode " << c.bitrateMode << " V" << c.vbrQuality << " q" << c.encoderQuality << " bitrate box "
               << c.bitrateEnabled << " V box " << c.vbrQualityEnabled << " speech " << c.speechFilter << " split "
               << c.splitImages << " gain " << c.replayGain;
}

// Constant bitrate, V2 offered but disabled, quality 9, speech filter on,
// no splitting, ReplayGain on.
const ShownChoices kDefaultChoices{0, 2, 9, true, false, true, false, true};

TEST_F(OptionTest, SoundChoicesRoundTripThroughConfigIniAndReset)
{
    ShownChoices shownAtFirst{};
    ShownChoices shownUnderVbr{};
    RunOptions([&](COption& dlg) {
        shownAtFirst = ShownChoices::Of(dlg);
        Combo(dlg, IDC_BITRATE_MODE).setCurrentIndex(1);
        // Index 1 of the bitrate mode box is the VBR mode, read here before the other changes.
        shownUnderVbr = ShownChoices::Of(dlg);
        Combo(dlg, IDC_VBR_QUALITY).setCurrentIndex(0);
        Combo(dlg, IDC_ENCODER_QUALITY).setCurrentIndex(2);
        for (const int nId : {IDC_SPEECH_FILTER, IDC_SPLIT_IMAGES, IDC_REPLAY_GAIN})
            dlg.GetDlgItemAs<QCheckBox>(nId)->click();
        Click(dlg, IDC_OK);
    });
    EXPECT_EQ(shownAtFirst, kDefaultChoices);
    // Under VBR the bitrate box is off and the V level on.
    EXPECT_FALSE(shownUnderVbr.bitrateEnabled);
    EXPECT_TRUE(shownUnderVbr.vbrQualityEnabled);
    EXPECT_EQ(g_settings.vbrQuality, 0);
    EXPECT_EQ(g_settings.encoderQuality, 2);
    EXPECT_FALSE(g_settings.speechFilter);
    EXPECT_TRUE(g_settings.splitImages);
    EXPECT_FALSE(g_settings.replayGain);
    // Under VBR the stored bitrate index stays 11, ready for a return to CBR.
    EXPECT_EQ(g_settings.bitrateIndex, 11) << "the bitrate box keeps its value for a return to CBR";

    // Through Config.ini and back into a new dialog.
    ASSERT_EQ(SaveSettings(), 1);
    // In-memory settings and store go back to defaults, so the choices the next dialog shows can
    // only come from the saved Config.ini.
    g_settings = ConversionSettings{};
    InitSettingsStore();
    // Queued for the Reset click in the next run.
    m_boxes.PushAnswer(IDYES);
    ShownChoices shownFromFile{};
    ShownChoices shownAfterReset{};
    RunOptions([&](COption& dlg) {
        shownFromFile = ShownChoices::Of(dlg);
        Click(dlg, IDC_RESET);
        shownAfterReset = ShownChoices::Of(dlg);
        Click(dlg, IDC_CANCEL);
    });
    // Read from the file: VBR, V0, quality 2, bitrate box off, V box on, speech filter off,
    // splitting on, ReplayGain off.
    EXPECT_EQ(shownFromFile, (ShownChoices{1, 0, 2, false, true, false, true, false}));
    EXPECT_EQ(shownAfterReset, kDefaultChoices);
    // After Reset and Cancel, every sound setting equals a default-built ConversionSettings.
    const ConversionSettings defaults;
    EXPECT_EQ(g_settings.vbrQuality, defaults.vbrQuality);
    EXPECT_EQ(g_settings.encoderQuality, defaults.encoderQuality);
    EXPECT_EQ(g_settings.speechFilter, defaults.speechFilter);
    EXPECT_EQ(g_settings.splitImages, defaults.splitImages);
    EXPECT_EQ(g_settings.replayGain, defaults.replayGain);

    // Back to constant bitrate: the V level is dropped, the bitrate box counts again.
    g_settings.vbrQuality = 5;
    // The V level 5 set in memory shows as index 5. Switching to CBR and pressing OK stores
    // kVbrOff together with the bitrate index 16.
    RunOptions([&](COption& dlg) {
        EXPECT_EQ(Combo(dlg, IDC_VBR_QUALITY).currentIndex(), 5);
        Combo(dlg, IDC_BITRATE_MODE).setCurrentIndex(0);
        EXPECT_TRUE(Combo(dlg, IDC_BITRATE).isEnabled());
        EXPECT_FALSE(Combo(dlg, IDC_VBR_QUALITY).isEnabled());
        Combo(dlg, IDC_BITRATE).setCurrentIndex(16);
        Click(dlg, IDC_OK);
    });
    EXPECT_EQ(g_settings.vbrQuality, kVbrOff);
    EXPECT_EQ(g_settings.bitrateIndex, 16);
}

TEST_F(OptionTest, NewChoicesExplainThemselvesAndTabInLayoutOrder)
{
    RunOptions([](COption& dlg) {
        EXPECT_EQ(Combo(dlg, IDC_VBR_QUALITY).itemText(2), " V2: about 190 kbit/s, transparent for most music");
        for (const int nId : {IDC_BITRATE_MODE, IDC_VBR_QUALITY, IDC_ENCODER_QUALITY, IDC_SPEECH_FILTER,
                              IDC_SPLIT_IMAGES, IDC_REPLAY_GAIN})
            EXPECT_FALSE(dlg.GetDlgItem(nId)->toolTip().isEmpty()) << nId;

        // Left column top to bottom, then the new column, then the buttons.
        const std::vector<QWidget*> expected = {
            dlg.GetDlgItem(IDC_OK),           dlg.GetDlgItem(IDC_BROWSE),          dlg.GetDlgItem(IDC_COPY_TAGS),
            dlg.GetDlgItem(IDC_SPLIT_IMAGES), dlg.GetDlgItem(IDC_REPLAY_GAIN),     dlg.GetDlgItem(IDC_FREQUENCY),
            dlg.GetDlgItem(IDC_CHANNEL_MODE), dlg.GetDlgItem(IDC_BITRATE),         dlg.GetDlgItem(IDC_BITRATE_MODE),
            dlg.GetDlgItem(IDC_VBR_QUALITY),  dlg.GetDlgItem(IDC_ENCODER_QUALITY), dlg.GetDlgItem(IDC_SPEECH_FILTER),
            dlg.GetDlgItem(IDC_RESET),        dlg.GetDlgItem(IDC_CANCEL)};
        // Qt's focus chain is circular, so the walk starts at OK and stops on coming back to it.
        // Only the dialog's direct children that take Tab focus are kept, so labels and widgets
        // nested deeper are skipped.
        std::vector<QWidget*> chain;
        QWidget* pWidget = expected.front();
        do {
            if (pWidget->focusPolicy() & Qt::TabFocus && pWidget->parentWidget() == &dlg)
                chain.push_back(pWidget);
            pWidget = pWidget->nextInFocusChain();
        } while (pWidget != expected.front());
        EXPECT_EQ(chain, expected);

        // Every control of the dialog lies inside it, the new ones clear of the old.
        const QRect client = dlg.rect();
        for (QWidget* pChild : dlg.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(client.contains(pChild->geometry())) << pChild->metaObject()->className();
        Click(dlg, IDC_CANCEL);
    });
}

// Every reset test starts from saved, non-default settings, so the file exists, and keeps the
// summary of those settings to compare against.
class OptionResetTest : public OptionTest
{
protected:
    OptionResetTest()
    {
        // Folder /srv/music/, frequency 5, channel 1, bitrate 2, each differing from the defaults.
        SetStored("/srv/music/", 5, 1, 2);
        EXPECT_EQ(SaveSettings(), 1);
        EXPECT_TRUE(fs::exists(SettingsFilePath()));
        m_strChangedSummary = SettingsSummaryText();
    }

    std::string m_strChangedSummary;
};

TEST_F(OptionResetTest, YesDeletesFileAndRestoresDefaultsAtOnce)
{
    m_boxes.PushAnswer(IDYES);
    // The defaults: default folder and indices 0, 0, 11.
    const StoredSettings defaults{DefaultOutputFolder(), 0, 0, 11};
    StoredSettings shownAfterReset;
    size_t nSummariesDuringDialog = 0;
    EXPECT_EQ(RunOptions([&](COption& dlg) {
                  // An unsaved edit made before Reset, which Reset must also discard.
                  Combo(dlg, IDC_CHANNEL_MODE).setCurrentIndex(2);
                  Click(dlg, IDC_RESET);
                  EXPECT_TRUE(dlg.isVisible());
                  shownAfterReset = {
                      dlg.GetDlgItemText(IDC_OUTPUT_FOLDER).toStdString(), Combo(dlg, IDC_FREQUENCY).currentIndex(),
                      Combo(dlg, IDC_CHANNEL_MODE).currentIndex(), Combo(dlg, IDC_BITRATE).currentIndex()};
                  // The lists are rebuilt, not appended to.
                  EXPECT_EQ(Items(Combo(dlg, IDC_BITRATE)), kBitrateTexts);
                  EXPECT_EQ(dlg.GetDlgItemText(IDC_THIRD_LABEL), "Bits per Second:");
                  nSummariesDuringDialog = m_summaries.size();
                  Click(dlg, IDC_CANCEL);
              }),
              IDC_CANCEL);

    const auto boxes = m_boxes.Asked();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].strText, "Reset ALL Options, Are You Sure?");
    EXPECT_EQ(boxes[0].nType, unsigned(MB_YESNO | MB_ICONWARNING));

    // The dialog shows the defaults too, so the edit to channel 2 is gone.
    EXPECT_EQ(shownAfterReset, defaults);
    // Cancel does not undo the reset, and the file stays absent until the
    // main window saves.
    EXPECT_EQ(StoredSettings::Current(), defaults);
    EXPECT_FALSE(fs::exists(SettingsFilePath()));
    // The status bar shows the defaults at once.
    ASSERT_EQ(nSummariesDuringDialog, 1u);
    EXPECT_NE(m_summaries[0], m_strChangedSummary);
    EXPECT_EQ(m_summaries[0], SettingsSummaryText());
}

TEST_F(OptionResetTest, NoChangesNothing)
{
    m_boxes.PushAnswer(IDNO);
    const StoredSettings before = StoredSettings::Current();
    // Starts at 1, so the zero check fails if the callback never runs.
    size_t nSummariesDuringDialog = 1;
    RunOptions([&](COption& dlg) {
        Click(dlg, IDC_RESET);
        EXPECT_EQ(Combo(dlg, IDC_FREQUENCY).currentIndex(), 5);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_OUTPUT_FOLDER), "/srv/music/");
        nSummariesDuringDialog = m_summaries.size();
        Click(dlg, IDC_CANCEL);
    });
    EXPECT_EQ(m_boxes.Asked().size(), 1u);
    // Answering No sends no summary; the dialog keeps frequency 5 and the folder, and the file
    // stays.
    EXPECT_EQ(nSummariesDuringDialog, 0u);
    EXPECT_EQ(StoredSettings::Current(), before);
    EXPECT_TRUE(fs::exists(SettingsFilePath()));
}

// After a click on Reset answered No, focus stays on Reset. Return must still press OK, so the run
// ends with IDOK and only one box is asked.
TEST_F(OptionResetTest, EnterAfterResetPressesOkNotResetAgain)
{
    m_boxes.PushAnswer(IDNO);
    const int nResult = RunOptions([&](COption& dlg) {
        auto* pReset = dlg.GetDlgItemAs<QPushButton>(IDC_RESET);
        ASSERT_NE(pReset, nullptr);
        // QTest::mouseClick moves focus to the button the way a user's click does, unlike
        // QAbstractButton::click().
        QTest::mouseClick(pReset, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), pReset);
        QTest::keyClick(pReset, Qt::Key_Return);
        if (dlg.isVisible())
            Click(dlg, IDC_CANCEL);  // Enter missed OK: end the run all the same
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(m_boxes.Asked().size(), 1u);
}

}  // namespace
