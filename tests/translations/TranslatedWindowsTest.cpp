// SPDX-License-Identifier: GPL-3.0-or-later
// The windows in German and Russian: they read the language of the locale,
// texts of the core (file list, status bar, message boxes) included, and no
// text is cut off by its control. Each window is saved as a screenshot in
// the build tree's screenshots/ folder.
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

#include "engine/SampleRingScope.h"
#include "resources/Resource.h"
#include "settings/ConversionSettings.h"
#include "tests/support/FlacFixture.h"
#include "tests/support/TempHome.h"
#include "tests/support_qt/ClippedTexts.h"
#include "tests/support_qt/QtTestApp.h"
#include "tests/support_qt/ScriptedMessageBoxes.h"
#include "ui/AboutDlg.h"
#include "ui/BatchNotifier.h"
#include "ui/ConvProg.h"
#include "ui/MainStatusBar.h"
#include "ui/MainWindow.h"
#include "ui/Option.h"
#include "ui/ProcessingDlg.h"
#include "ui/Translations.h"
#include "ui/controls/ReportCtrl.h"

namespace {

// What a few controls read in one language.
struct LanguageCase
{
    const char* pszLocale;
    bool bTranslated;  // a translation of the program's own ships for it
    const char* pszOptionsTitle;
    const char* pszEncoderGroup;
    const char* pszChannelLabel;  // set by the Options dialog's code
    const char* pszPathColumn;    // a title of the core's column table
    const char* pszTypeUnknown;   // a cell text of the core
    const char* pszNotFlacTip;    // its tooltip, with the core's reason
    const char* pszInvalidFlac;   // a message box of the core, before the path
    const char* pszOverallGroup;
    const char* pszFinishedTitle;
    const char* pszFinishButton;
    const char* pszStoppedTitle;
    const char* pszAboutTitle;
};

const LanguageCase kLanguages[] = {
    {"de_DE", true, "Optionen", "Encoder-Einstellungen", "Kanalmodus:", "Pfad", "Ungültig",
     "Nicht konvertierbar: kein FLAC-Datenstrom.", "Ungültige FLAC-Datei: ", "Gesamtfortschritt",
     "Konvertierung abgeschlossen", "Fertig", "Konvertierung gestoppt, 0/0 konvertiert", "Über Kestrune"},
    {"ru_RU", true, "Параметры", "Параметры кодирования", "Каналы:", "Путь", "Ошибка",
     "Не удаётся преобразовать: это не поток FLAC.", "Недопустимый файл FLAC: ", "Общий прогресс",
     "Преобразование завершено", "Готово", "Преобразование остановлено, готово 0/0", "О программе Kestrune"},
    // A locale without a translation keeps the English source texts.
    {"fr_FR", false, "Options", "Encoder Settings", "Channel Mode:", "Path", "Unknown",
     "Cannot be converted: it is not a FLAC stream.", "Invalid Flac File: ", "Overall Progress", "Finished Converting",
     "Finish", "Stopped Converting, 0/0 converted", "About Kestrune"},
};

void SaveScreenshot(QWidget& window, const LanguageCase& language, const char* pszName)
{
    QDir().mkpath(QStringLiteral(KESTRUNE_SCREENSHOT_DIR));
    const QString strPath =
        QStringLiteral(KESTRUNE_SCREENSHOT_DIR "/%1-%2.png").arg(QLatin1String(language.pszLocale), pszName);
    EXPECT_TRUE(window.grab().save(strPath)) << strPath.toStdString();
}

void ShowAndSettle(QWidget& window)
{
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    PumpEventsFor(50);
}

class TranslatedWindowsTest : public ::testing::TestWithParam<LanguageCase>
{
protected:
    void SetUp() override
    {
        TestApplication();
        g_settings = ConversionSettings{};
        ASSERT_EQ(LoadTranslations(QLocale(QString::fromLatin1(GetParam().pszLocale))), GetParam().bTranslated);
    }

    void TearDown() override { LoadTranslations(QLocale(QLocale::English)); }

    CTempHome m_home;
    CScriptedMessageBoxes m_boxes;
};

TEST_P(TranslatedWindowsTest, MainWindowListsFilesInTheLanguage)
{
    const LanguageCase& language = GetParam();
    const std::filesystem::path folder = m_home.MakeDir("flac");
    FlacFixtureShape shape;
    shape.samples = MakeSine(44100 * 3, 2, 16, 44100, 440.0, 0.5);
    ASSERT_TRUE(WriteFlacFixture((folder / "Adagio.flac").string(), shape));
    const std::string strBroken = (folder / "Broken.flac").string();
    std::ofstream(strBroken) << "not a FLAC stream\n";

    CVESKDlg dlg;
    dlg.Create();
    ShowAndSettle(dlg);
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    dlg.m_fnChooseFiles = [&](QWidget*) {
        return QStringList{QString::fromStdString((folder / "Adagio.flac").string()),
                           QString::fromStdString(strBroken)};
    };
    QTest::keyClick(&dlg, Qt::Key_F6);
    ASSERT_TRUE(PumpEventsUntil([&] { return !dlg.IsLoading(); }, 30000));
    PumpEventsFor(50);

    CReportCtrl& list = dlg.FileList();
    EXPECT_EQ(list.model()->headerData(1, Qt::Horizontal).toString().toStdString(), language.pszPathColumn);
    QStringList types;
    for (int nRow = 0; nRow < list.GetItemCount(); ++nRow)
        types << list.GetItemText(nRow, 2);
    const QString strUnknown = QString::fromUtf8(language.pszTypeUnknown);
    ASSERT_TRUE(types.contains(strUnknown)) << types.join(',').toStdString();
    const QModelIndex unknownType = list.model()->index(static_cast<int>(types.indexOf(strUnknown)), 2);
    EXPECT_EQ(unknownType.data(Qt::ToolTipRole).toString().toStdString(), language.pszNotFlacTip);
    // The red type of an unusable file is read in full, not elided.
    const int nTextMargin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    EXPECT_LE(list.fontMetrics().horizontalAdvance(strUnknown) + 2 * nTextMargin, list.columnWidth(2));
    ASSERT_EQ(m_boxes.Asked().size(), 1u);
    EXPECT_EQ(m_boxes.Asked()[0].strText, language.pszInvalidFlac + strBroken + "!");

    EXPECT_EQ(ClippedTexts(dlg).join(QLatin1Char('\n')).toStdString(), "");
    SaveScreenshot(dlg, language, "main-window");
}

TEST_P(TranslatedWindowsTest, OptionsAndAboutReadTheLanguage)
{
    const LanguageCase& language = GetParam();
    COption options;
    options.Create();
    ShowAndSettle(options);
    EXPECT_EQ(options.windowTitle().toStdString(), language.pszOptionsTitle);
    EXPECT_EQ(options.findChild<QGroupBox*>()->title().toStdString(), language.pszEncoderGroup);
    EXPECT_EQ(options.GetDlgItemText(IDC_SECOND_LABEL).toStdString(), language.pszChannelLabel);
    EXPECT_EQ(ClippedTexts(options).join(QLatin1Char('\n')).toStdString(), "");
    SaveScreenshot(options, language, "options");

    CAboutDlg about;
    about.Create();
    ShowAndSettle(about);
    EXPECT_EQ(about.windowTitle().toStdString(), language.pszAboutTitle);
    EXPECT_EQ(ClippedTexts(about).join(QLatin1Char('\n')).toStdString(), "");
    SaveScreenshot(about, language, "about");

    CProcessing processing(nullptr);
    processing.Create();
    ShowAndSettle(processing);
    EXPECT_EQ(ClippedTexts(processing).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_P(TranslatedWindowsTest, ProgressWindowReadsTheLanguageThroughItsStates)
{
    const LanguageCase& language = GetParam();
    CSampleRingScope sampleRings;
    CConvProg dlg;
    EXPECT_EQ(dlg.GetDlgItemText(IDC_OVERALL_GROUP).toStdString(), language.pszOverallGroup);
    // Paused: the Pause button reads Resume.
    dlg.SetDlgItemText(IDC_PAUSE, CConvProg::tr("Resume"));
    ShowAndSettle(dlg);
    EXPECT_EQ(ClippedTexts(dlg).join(QLatin1Char('\n')).toStdString(), "");

    // An empty batch ends at once: the finished state's title and buttons.
    dlg.Create();
    ASSERT_TRUE(PumpEventsUntil([&] { return dlg.windowTitle() == QString::fromUtf8(language.pszFinishedTitle); }));
    EXPECT_EQ(dlg.GetDlgItemText(IDC_CANCEL).toStdString(), language.pszFinishButton);
    EXPECT_EQ(ClippedTexts(dlg).join(QLatin1Char('\n')).toStdString(), "");
    SaveScreenshot(dlg, language, "progress-window");

    // Stopped by a failure: its own title and a Close button.
    dlg.OnStopped();
    EXPECT_EQ(dlg.windowTitle().toStdString(), language.pszStoppedTitle);
    EXPECT_EQ(ClippedTexts(dlg).join(QLatin1Char('\n')).toStdString(), "");
}

// The notification at a batch's end counts the files in the language's plural
// forms; a language without a translation reads English.
TEST(TranslatedNotificationTest, CountsFilesInTheLanguagesPluralForms)
{
    TestApplication();
    struct SummaryCase
    {
        const char* pszLocale;
        size_t nFiles;
        const char* pszSummary;
    };
    const SummaryCase cases[] = {
        {"de_DE", 1, "1 Datei in 0:05 konvertiert"},      {"de_DE", 21, "21 Dateien in 0:05 konvertiert"},
        {"ru_RU", 1, "1 файл преобразован за 0:05"},      {"ru_RU", 3, "3 файла преобразовано за 0:05"},
        {"ru_RU", 11, "11 файлов преобразовано за 0:05"}, {"ru_RU", 21, "21 файл преобразован за 0:05"},
        {"ru_RU", 25, "25 файлов преобразовано за 0:05"}, {"fr_FR", 1, "1 file converted in 0:05"},
        {"fr_FR", 21, "21 files converted in 0:05"},
    };
    for (const SummaryCase& summary : cases) {
        LoadTranslations(QLocale(QString::fromLatin1(summary.pszLocale)));
        EXPECT_EQ(CBatchNotifier::ConvertedSummary(summary.nFiles, 5.0).toStdString(), summary.pszSummary)
            << summary.pszLocale;
    }
    LoadTranslations(QLocale(QLocale::English));
}

INSTANTIATE_TEST_SUITE_P(Locales, TranslatedWindowsTest, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<LanguageCase>& info) {
                             return std::string(info.param.pszLocale);
                         });

}  // namespace
