// SPDX-License-Identifier: GPL-3.0-or-later
// Converting list entries through the progress window into MP3 files.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "resources/Resource.h"
#include "settings/ConversionSettings.h"
#include "tests/support/Mp3Check.h"
#include "tests/support_qt/QtTestApp.h"
#include "tests/ui_main/MainWindowFixture.h"
#include "ui/ConvProg.h"
#include "ui/controls/ReportCtrl.h"

namespace fs = std::filesystem;

namespace {

// Watches for the progress window's modal run: records its tasks, waits for
// the batch to finish and presses Finish, as the user would.
class CProgressWatcher
{
public:
    // The timer lambda runs inside the progress window's own modal event loop, so by the time the
    // key press that opened the window returns, the lambda has already filled every field below;
    // callers can therefore assert on them straight after PressKey.
    CProgressWatcher()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* pProgress = dynamic_cast<CConvProg*>(QApplication::activeModalWidget());
            // Until the progress window is the active modal widget, the lambda does nothing and
            // the timer tries again 10 ms later.
            if (!pProgress)
                return;
            // The timer stops before pumping events below. Otherwise the pump would fire the timer
            // again, find the same window and count one run twice.
            m_timer.stop();
            ++m_nRuns;
            // The tasks are read as soon as the window is found, before the batch has finished.
            m_tasks = pProgress->m_arrTasks;
            m_nOverallTotal = pProgress->m_nOverallTotal.load();
            // The batch counts as finished once the Cancel button reads "Finish". The wait lasts
            // up to 120000 ms, and on timeout m_bFinished is false.
            m_bFinished = PumpEventsUntil(
                [&] { return pProgress->GetDlgItemText(IDC_CANCEL) == QStringLiteral("Finish"); }, 120000);
            // The log is cleared so that a second run's rows do not follow the first run's.
            m_logTexts.clear();
            const CReportCtrl& log = pProgress->LogList();
            for (int nRow = 0; nRow < log.GetItemCount(); ++nRow)
                m_logTexts.push_back(log.GetItemText(nRow, CConvLog::kDescriptionColumn).toStdString());
            // When the log has no rows, the first line is left empty.
            m_firstLogLine = m_logTexts.empty() ? "" : m_logTexts.front();
            // Clicking Finish ends the modal run, which lets the key press that started it return.
            QTest::mouseClick(pProgress->GetDlgItem(IDC_CANCEL), Qt::LeftButton);
        });
    }

    // Arm must be called before each key press that should open the window. It clears the previous
    // run's tasks and restarts the timer the lambda stopped. m_nRuns and m_bFinished are not
    // reset, so runs are counted across every Arm.
    void Arm()
    {
        m_tasks.clear();
        m_timer.start(10);
    }

    QTimer m_timer;
    int m_nRuns = 0;
    bool m_bFinished = false;
    std::vector<CConversionTask> m_tasks;
    std::string m_firstLogLine;
    uint64_t m_nOverallTotal = 0;
    // The log's texts when the batch had finished.
    std::vector<std::string> m_logTexts;
};

}  // namespace

TEST_F(MainWindowTest, ConvertSelectedAndConvertAllBuildTheTasksAndWriteMp3Files)
{
    OpenWindow();
    // The stereo file has 24000 frames at 48000 Hz, the mono one 22050 frames at 44100 Hz, and
    // bad.flac is text.
    const std::string strStereo = WriteFlac("s48.flac", 48000, 2, 16, 24000);
    const std::string strMono = WriteFlac("m44.flac", 44100, 1, 16, 22050);
    Load({strStereo, strMono, WriteText("bad.flac")});
    // With these defaults, the output rate is expected to be 44100 Hz and the channel count is
    // kept, so the 48 kHz file is resampled.
    ASSERT_EQ(g_settings.channelMode, CHANNEL_AUTOMATIC);
    ASSERT_EQ(g_settings.frequencyIndex, 0);
    const std::string strOut = g_settings.outputFolder;

    CProgressWatcher watcher;
    watcher.Arm();
    Select({"s48.flac"});
    // Shift+F3 converts the selected rows; F3 alone converts all of them.
    PressKey(Qt::Key_F3, Qt::ShiftModifier);
    ASSERT_EQ(watcher.m_nRuns, 1);
    EXPECT_TRUE(watcher.m_bFinished);
    ASSERT_EQ(watcher.m_tasks.size(), 1u);
    const CConversionTask& task = watcher.m_tasks[0];
    EXPECT_EQ(task.m_strSource, strStereo);
    EXPECT_EQ(task.m_strDest, strOut + "s48.mp3");
    EXPECT_EQ(task.m_nOutRate, 44100);
    EXPECT_EQ(task.m_nOutChannels, 2);
    // 44100 / 48000 = 0.91875, and 24000 input frames × 0.91875 = 22050 output frames. The
    // expected total of 44100 is twice that.
    EXPECT_DOUBLE_EQ(task.m_dRateRatio, 0.91875);
    EXPECT_EQ(task.m_nTotalSamples, 44100u);
    EXPECT_EQ(watcher.m_nOverallTotal, 44100u);

    const Mp3Facts stereo = InspectMp3(strOut + "s48.mp3");
    ASSERT_TRUE(stereo.opened);
    EXPECT_EQ(stereo.rate, 44100);
    EXPECT_EQ(stereo.channels, 2);

    // All: every valid entry in list order, the invalid one left out. The
    // list and its totals are not changed by converting.
    watcher.Arm();
    PressKey(Qt::Key_F3);
    ASSERT_EQ(watcher.m_nRuns, 2);
    EXPECT_TRUE(watcher.m_bFinished);
    ASSERT_EQ(watcher.m_tasks.size(), 2u);
    // The list is sorted by name (bad, m44, s48), so m44.flac is the first task even though it was
    // loaded second.
    EXPECT_EQ(watcher.m_tasks[0].m_strSource, strMono);
    EXPECT_EQ(watcher.m_tasks[0].m_nOutChannels, 1);
    EXPECT_EQ(watcher.m_tasks[0].m_nOutRate, 44100);
    // The mono file is already at 44100 Hz, so the ratio is 1.0.
    EXPECT_DOUBLE_EQ(watcher.m_tasks[0].m_dRateRatio, 1.0);
    EXPECT_EQ(watcher.m_tasks[1].m_strSource, strStereo);
    const Mp3Facts mono = InspectMp3(strOut + "m44.mp3");
    ASSERT_TRUE(mono.opened);
    EXPECT_EQ(mono.channels, 1);
    // The invalid row stays in the list and is still counted in the totals.
    EXPECT_EQ(List().GetItemCount(), 3);
    EXPECT_EQ(Dlg().Totals().fileCount, 3);
}

// The window converts with the sound choices Config.ini holds when it opens.
TEST_F(MainWindowTest, ConversionsFollowTheSoundChoicesOfConfigIni)
{
    // Config.ini is written before each OpenWindow, because the window reads these choices only
    // when it opens.
    const fs::path settings = m_pHome->MakeDir(".config/Kestrune") / "Config.ini";
    const struct
    {
        const char* pszIni;
        const char* pszTag;
        int nTagQuality;  // 100 - 10 x VBR level (4 under CBR) - quality; VBR quality is at most 7
    } kCases[] = {
        {"[MP3]\nQuality=2\nFilter=0\n", "Info", 58},
        {"[MP3]\nVBR=2\n", "Xing", 73},
    };
    // Worked through the formula: with no VBR key, 100 − 10 × 4 − 2 = 58 under an Info tag. With
    // VBR=2, 100 − 10 × 2 − 7 = 73 under a Xing tag.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszIni);
        // The temporary stream is flushed and closed at the end of this statement, before the
        // window reads the file.
        std::ofstream(settings) << c.pszIni;
        OpenWindow();
        const std::string strMp3 = g_settings.outputFolder + "tone.mp3";
        // The previous case's MP3 is removed, so a file left over from that case cannot satisfy
        // the checks.
        fs::remove(strMp3);
        Load({WriteFlac("tone.flac", 44100, 2, 16, 44100)});
        CProgressWatcher watcher;
        watcher.Arm();
        PressKey(Qt::Key_F3);
        ASSERT_EQ(watcher.m_nRuns, 1);
        EXPECT_TRUE(watcher.m_bFinished);

        const Mp3Facts facts = InspectMp3(strMp3);
        ASSERT_TRUE(facts.opened);
        EXPECT_EQ(facts.tagId, c.pszTag);
        EXPECT_EQ(facts.tagQuality, c.nTagQuality);
        // Each case gets its own window, which reads the Config.ini just written.
        CloseWindow();
    }
}

TEST_F(MainWindowTest, NothingToConvertOpensNoProgressWindow)
{
    OpenWindow();
    CProgressWatcher watcher;
    // The watcher is armed once for all three attempts below, so a progress window opened by any
    // of them would raise m_nRuns.
    watcher.Arm();
    PressKey(Qt::Key_F3);  // empty list

    Load({WriteText("bad.flac"), WriteFlac("ok.flac", 44100, 2, 16, 4410)});
    Select({"bad.flac"});
    PressKey(Qt::Key_F3, Qt::ShiftModifier);  // only an invalid entry selected

    // A double click in the list with nothing selected converts nothing.
    List().SetAllItemStates(RC_ITEM_ALL, RC_ITEM_UNSELECTED);
    // The point lies 5 px above the viewport's bottom edge, below the two rows, so the double
    // click hits no row.
    const QPoint below(10, List().viewport()->height() - 5);
    QTest::mouseDClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, below);
    // Events are pumped for 100 ms so that a conversion started by the double click would have
    // time to open.
    PumpEventsFor(100);
    EXPECT_EQ(watcher.m_nRuns, 0);

    // With a row selected it converts that row.
    Select({"ok.flac"});
    // The double click lands on the Size cell of the selected row.
    const QRect cell = List().visualRect(List().model()->index(RowOf("ok.flac"), COLUMN_SIZE));
    QTest::mouseDClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    // The conversion opens only once events are processed after the double click, so the test
    // pumps until the run is counted.
    ASSERT_TRUE(PumpEventsUntil([&] { return watcher.m_nRuns == 1; }, 10000));
    ASSERT_EQ(watcher.m_tasks.size(), 1u);
    EXPECT_EQ(fs::path(watcher.m_tasks[0].m_strSource).filename(), "ok.flac");
}

TEST_F(MainWindowTest, SplitImagesTurnsAnImageWithACueSheetIntoOneTaskPerTrack)
{
    OpenWindow();
    const std::string strImage = WriteFlac("Album.flac", 44100, 2, 16, 3 * 44100);
    // Track 2's INDEX 01 at 00:01:00 is one second into the image, which is sample 44100 at 44100
    // Hz. The "?" in its title comes back as "_" in the file name.
    std::ofstream(fs::path(strImage).parent_path() / "Album.cue")
        << "FILE \"Album.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"One\"\nINDEX 01 00:00:00\n"
           "TRACK 02 AUDIO\nTITLE \"Two?\"\nINDEX 01 00:01:00\n";
    Load({strImage});
    const std::string strOut = g_settings.outputFolder;
    CProgressWatcher watcher;

    // Off by default: the image converts whole.
    ASSERT_FALSE(g_settings.splitImages);
    watcher.Arm();
    PressKey(Qt::Key_F3);
    ASSERT_EQ(watcher.m_tasks.size(), 1u);
    EXPECT_EQ(watcher.m_tasks[0].m_strDest, strOut + "Album.mp3");

    g_settings.splitImages = true;
    // The destructor turns splitting off again even when an ASSERT below returns early from the
    // test.
    const struct CSplitOff
    {
        ~CSplitOff() { g_settings.splitImages = false; }
    } restore;
    watcher.Arm();
    PressKey(Qt::Key_F3);
    ASSERT_EQ(watcher.m_nRuns, 2);
    EXPECT_TRUE(watcher.m_bFinished);
    ASSERT_EQ(watcher.m_tasks.size(), 2u);
    EXPECT_EQ(watcher.m_tasks[0].m_strDest, strOut + "01 - One.mp3");
    EXPECT_EQ(watcher.m_tasks[1].m_strDest, strOut + "02 - Two_.mp3");
    // Track 2 runs from second 1 to the image end at 3 × 44100, which is the 2 × 44100 samples per
    // channel checked below.
    EXPECT_EQ(watcher.m_tasks[1].m_nFirstSample, 44100u);
    EXPECT_EQ(watcher.m_tasks[1].m_nEndSample, 3u * 44100);
    EXPECT_EQ(watcher.m_nOverallTotal, 2u * 3 * 44100);
    EXPECT_EQ(InspectMp3(strOut + "02 - Two_.mp3").samplesPerChannel, 2 * 44100);
    // Splitting changes only the tasks; the image remains a single row.
    EXPECT_EQ(List().GetItemCount(), 1);

    // A sheet that cannot be used leaves the image whole and says so in the log.
    std::ofstream(fs::path(strImage).parent_path() / "Album.cue") << "FILE \"Album.wav\" WAVE\nTRACK 01 AUDIO\n";
    watcher.Arm();
    PressKey(Qt::Key_F3);
    ASSERT_EQ(watcher.m_tasks.size(), 1u);
    // An end sample of 0 goes with the whole-image task.
    EXPECT_EQ(watcher.m_tasks[0].m_nEndSample, 0u);
    EXPECT_EQ(watcher.m_firstLogLine, "Cue sheet " + (fs::path(strImage).parent_path() / "Album.cue").string() +
                                          " not used: track 1 has no INDEX 01. " + strImage + " converts whole.");
}

TEST_F(MainWindowTest, DoubleClickOnANameConvertsAndLeavesNoEditorToRenameWith)
{
    OpenWindow();
    const std::string strSource = WriteFlac("song.flac", 44100, 2, 16, 4410);
    Load({strSource, WriteFlac("other.flac", 44100, 2, 16, 4410)});
    CProgressWatcher watcher;
    watcher.Arm();

    // A double click on the name of a row that was not selected.
    const QRect cell = List().visualRect(List().model()->index(RowOf("song.flac"), COLUMN_NAME));
    // The single click selects the row that was not selected, and the double click that follows
    // converts it.
    QTest::mouseClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    ASSERT_TRUE(PumpEventsUntil([&] { return watcher.m_nRuns == 1; }, 10000));
    EXPECT_TRUE(watcher.m_bFinished);
    ASSERT_EQ(watcher.m_tasks.size(), 1u);
    EXPECT_EQ(watcher.m_tasks[0].m_strSource, strSource);
    // Events are pumped for a further 100 ms, so any rename editor the double click might start
    // would have time to appear.
    PumpEventsFor(100);

    // Back in the list: no editor waits for the next key, so typing and
    // clicking elsewhere rename nothing.
    EXPECT_FALSE(List().IsEditing());
    // If an editor were open, the X would be typed into the name.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &List(), Qt::Key_X);
    const QRect other = List().visualRect(List().model()->index(RowOf("other.flac"), COLUMN_SIZE));
    QTest::mouseClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, other.center());
    // The source file still exists, the row keeps its name and no message box was asked, so
    // nothing was renamed.
    EXPECT_TRUE(fs::exists(strSource));
    EXPECT_NE(RowOf("song.flac"), -1);
    EXPECT_TRUE(m_pBoxes->Asked().empty());
}

TEST_F(MainWindowTest, RowsThatCannotBeConvertedAreNamedInTheLogWithTheReason)
{
    OpenWindow();
    const std::string strText = WriteText("notes.flac");
    const std::string strEmpty = WriteFlac("empty.flac", 44100, 2, 16, 0);
    Load({strText, strEmpty, WriteFlac("good.flac", 44100, 2, 16, 4410)});
    CProgressWatcher watcher;
    watcher.Arm();
    Select({"notes.flac", "empty.flac", "good.flac"});
    PressKey(Qt::Key_F3, Qt::ShiftModifier);
    ASSERT_EQ(watcher.m_nRuns, 1);
    ASSERT_EQ(watcher.m_tasks.size(), 1u);
    // Sorted by name, empty.flac comes before notes.flac, so its skip line is first.
    ASSERT_GE(watcher.m_logTexts.size(), 2u);
    // In list order, before the batch's own lines.
    EXPECT_EQ(watcher.m_logTexts[0],
              "Skipped " + strEmpty + ": its stream information gives no sample count, so its length is unknown.");
    EXPECT_EQ(watcher.m_logTexts[1], "Skipped " + strText + ": it is not a FLAC stream.");
}
