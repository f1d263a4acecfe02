// SPDX-License-Identifier: GPL-3.0-or-later
// Real batches in the progress window: the engine converts FLAC sources made
// by the tests with the encoder library next to the test program.
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/Stages.h"
#include "platform/Format.h"
#include "platform/MessageBox.h"
#include "resources/Resource.h"
#include "settings/ConversionSettings.h"
#include "tests/support_qt/QtTestApp.h"
#include "tests/support_qt/ScriptedMessageBoxes.h"
#include "tests/support_qt/TestDesktop.h"
#include "tests/ui_progress/ProgressFixture.h"
#include "ui/controls/ReportCtrl.h"

namespace fs = std::filesystem;

namespace {

using ConvProgBatchTest = ProgressWindowTest;

// 882000 frames: long enough to pause or cancel partway through a file.
constexpr uint32_t kLongFrames = 44100 * 20;

size_t CountLogged(const CConvProg& dlg, const std::string& strText)
{
    // Counts lines that match exactly; a two-file batch logs "Converting status: OK." twice.
    const std::vector<std::string> texts = ProgressWindowTest::LogTexts(dlg);
    return static_cast<size_t>(std::count(texts.begin(), texts.end(), strText));
}

int LastLineNumber(const CConvProg& dlg)
{
    const CReportCtrl& list = dlg.LogList();
    return list.GetItemText(list.GetItemCount() - 1, CConvLog::kNumberColumn).toInt();
}

TEST_F(ConvProgBatchTest, AFinishedBatchOffersOpenDirAndFinish)
{
    const std::string strA = MakeFlac("a.flac");
    const std::string strB = MakeFlac("b.flac");
    CConvProg dlg;
    AddTask(dlg, strA);
    AddTask(dlg, strB);

    // Open Dir, then Finish, once the window shows the finished state.
    QTimer poll;
    // Polls every 20 ms until the title shows the finished state, then presses the pause button,
    // now Open Dir, and the cancel button, now Finish.
    poll.callOnTimeout([&] {
        if (dlg.windowTitle() != QStringLiteral("Finished Converting"))
            return;
        poll.stop();
        Click(dlg, IDC_PAUSE);
        Click(dlg, IDC_CANCEL);
    });
    poll.start(20);
    // If the batch never finishes, the dialog ends with -1 after 120 seconds, which fails the
    // check below.
    QTimer::singleShot(120000, &dlg, [&] { dlg.EndDialog(-1); });  // never hang the test program
    CScriptedMessageBoxes boxes;
    // Any message box is recorded rather than shown; the test expects none.
    EXPECT_EQ(dlg.DoModal(), 0);

    EXPECT_TRUE(boxes.Asked().empty());
    // m_openedFolders records what the fixture's folder opener was asked to open.
    EXPECT_EQ(m_openedFolders, std::vector<std::string>{g_settings.outputFolder});
    EXPECT_EQ(g_pConvProg, &dlg);
    EXPECT_EQ(Text(dlg, IDC_CURRENT_DONE), "100.00%");
    EXPECT_EQ(Text(dlg, IDC_OVERALL_DONE), "100.00%");
    EXPECT_EQ(BarValue(dlg, IDC_CURRENT_BAR), 100);
    EXPECT_EQ(BarValue(dlg, IDC_OVERALL_BAR), 100);
    EXPECT_EQ(Text(dlg, IDC_CURRENT_ETA), "00:00:00");
    EXPECT_EQ(Text(dlg, IDC_OVERALL_ETA), "00:00:00");
    EXPECT_EQ(Text(dlg, IDC_PAUSE), "Open Dir");
    EXPECT_TRUE(IsEnabled(dlg, IDC_PAUSE));
    EXPECT_EQ(Text(dlg, IDC_CANCEL), "Finish");
    // Source and destination still show the last file of the batch.
    EXPECT_EQ(Text(dlg, IDC_SOURCE), strB);
    EXPECT_EQ(Text(dlg, IDC_DESTINATION), g_settings.outputFolder + "b.mp3");

    EXPECT_EQ(CountLogged(dlg, "Converting status: OK."), 2u);
    const std::vector<std::string> lines = LogTexts(dlg);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "Finished converting, all done");
    // The line before the last starts with "Total time elapsed ".
    EXPECT_EQ(lines[lines.size() - 2].rfind("Total time elapsed ", 0), 0u);
    const CReportCtrl& list = dlg.LogList();
    // The last line has the info kind's colour, pure blue made readable on the list's palette.
    EXPECT_EQ(list.GetItemTextColor(list.GetItemCount() - 1, CConvLog::kDescriptionColumn),
              list.ReadableTextColour(QColor(0, 0, 255)));
    // Both outputs hold real audio data, more than 1000 bytes each.
    EXPECT_GT(fs::file_size(g_settings.outputFolder + "a.mp3"), 1000u);
    EXPECT_GT(fs::file_size(g_settings.outputFolder + "b.mp3"), 1000u);
}

TEST_F(ConvProgBatchTest, PauseHoldsTheEncoderWhileTheLogColumnKeepsFitting)
{
    CConvProg dlg;
    AddTask(dlg, MakeFlac("long.flac", kLongFrames), kLongFrames);
    Start(dlg);
    Click(dlg, IDC_PAUSE);
    ASSERT_EQ(Text(dlg, IDC_PAUSE), "Resume");
    ASSERT_EQ(dlg.m_bPaused.load(), 1);

    // At most the chunk in hand when the pause came is counted after it.
    PumpEventsFor(700);
    // The first 700 ms let the chunk already in hand at the pause be counted; the next 1500 ms
    // must add nothing.
    const uint64_t nHeld = dlg.m_nCurrentDone.load();
    PumpEventsFor(1500);
    EXPECT_EQ(dlg.m_nCurrentDone.load(), nHeld);
    // Below the total, so the pause really came partway through the file.
    EXPECT_LT(nHeld, dlg.m_arrTasks[0].m_nTotalSamples);

    // The log's text column follows the longest line once a second.
    CReportCtrl& list = dlg.LogList();
    const QString strLong(260, QChar(u'W'));
    dlg.AddLogLine(strLong, LOG_WARNING);
    // The column widens for the long line within 5 seconds, even while the batch is paused.
    EXPECT_TRUE(PumpEventsUntil(
        [&] {
            return list.GetColumnWidth(CConvLog::kDescriptionColumn) >= list.fontMetrics().horizontalAdvance(strLong);
        },
        5000));

    Click(dlg, IDC_PAUSE);
    EXPECT_EQ(Text(dlg, IDC_PAUSE), "Pause");
    ASSERT_TRUE(WaitFinished(dlg, 120000));
    // Resuming carries on from where the count was held.
    EXPECT_GT(dlg.m_nCurrentDone.load(), nHeld);
    EXPECT_EQ(CountLogged(dlg, "Converting status: OK."), 1u);

    // After the batch the column keeps its width.
    const int nWidth = list.GetColumnWidth(CConvLog::kDescriptionColumn);
    dlg.OnClearLog();
    // 2500 ms covers more than two of the once-a-second fitting ticks, so the width is not reset
    // after the log is cleared.
    PumpEventsFor(2500);
    EXPECT_EQ(list.GetColumnWidth(CConvLog::kDescriptionColumn), nWidth);
}

TEST_F(ConvProgBatchTest, CancelAnsweredNoLetsTheBatchRunOn)
{
    CScriptedMessageBoxes boxes;
    // One No for each of the two cancel questions below.
    boxes.PushAnswer(IDNO);
    boxes.PushAnswer(IDNO);
    CConvProg dlg;
    AddTask(dlg, MakeFlac("on.flac"));
    Start(dlg);

    Click(dlg, IDC_CANCEL);
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].strText, "Do You Want to Cancel?");
    // The low four bits of the box type choose the buttons; they must be Yes and No.
    EXPECT_EQ(boxes.Asked()[0].nType & 0xF, unsigned{MB_YESNO});
    EXPECT_TRUE(dlg.isVisible());
    // Answering No leaves the batch running and does not pause it.
    EXPECT_EQ(dlg.m_bRunning.load(), 1);
    EXPECT_EQ(dlg.m_bPaused.load(), 0);

    // A pause made before the question stays, as its button says.
    Click(dlg, IDC_PAUSE);
    // This second question comes while the batch is paused by hand.
    Click(dlg, IDC_CANCEL);
    EXPECT_EQ(boxes.Asked().size(), 2u);
    EXPECT_EQ(dlg.m_bPaused.load(), 1);
    EXPECT_EQ(Text(dlg, IDC_PAUSE), "Resume");

    // Resuming lets the single file finish normally.
    Click(dlg, IDC_PAUSE);
    ASSERT_TRUE(WaitFinished(dlg));
    EXPECT_EQ(CountLogged(dlg, "Converting status: OK."), 1u);
    EXPECT_TRUE(fs::exists(g_settings.outputFolder + "on.mp3"));
}

TEST_F(ConvProgBatchTest, CancelAnsweredYesStopsEveryThreadAndClosesTheWindow)
{
    CScriptedMessageBoxes boxes;
    boxes.PushAnswer(IDYES);
    CConvProg dlg;
    AddTask(dlg, MakeFlac("stop.flac", kLongFrames), kLongFrames);
    AddTask(dlg, MakeFlac("never.flac"));
    Start(dlg);
    // Waits until samples are counted, so the cancel comes in the middle of a conversion.
    ASSERT_TRUE(PumpEventsUntil([&] { return dlg.m_nCurrentDone.load() > 0; }, 60000));

    Click(dlg, IDC_CANCEL);
    EXPECT_EQ(boxes.Asked().size(), 1u);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_EQ(dlg.m_bRunning.load(), 0);
    // Both buttons are disabled while the threads wind down.
    EXPECT_FALSE(IsEnabled(dlg, IDC_PAUSE));
    EXPECT_FALSE(IsEnabled(dlg, IDC_CANCEL));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Aborting, Please Wait..."));
    EXPECT_TRUE(WaitThreadsEnded(dlg));
    PumpEventsFor(200);
    // Only the first task was started, so the second file was never begun.
    EXPECT_EQ(CountLogged(dlg, "Start a new converting task."), 1u);
    EXPECT_FALSE(Logged(dlg, "Finished converting, all done"));
    EXPECT_FALSE(fs::exists(g_settings.outputFolder + "never.mp3"));
    // The cancelled file's MP3 is gone with it.
    EXPECT_FALSE(fs::exists(g_settings.outputFolder + "stop.mp3"));
}

TEST_F(ConvProgBatchTest, CancelWhileTheEncoderSendsItsFinalReport)
{
    CScriptedMessageBoxes boxes;
    boxes.PushAnswer(IDYES);
    // 220500 frames, shorter than kLongFrames, so the end of the file is reached sooner.
    constexpr uint32_t kFrames = 44100 * 5;
    CConvProg dlg;
    AddTask(dlg, MakeFlac("final.flac", kFrames), kFrames);
    Start(dlg);
    // The batch thread shows the paths through this thread; then the file runs.
    ASSERT_TRUE(PumpEventsUntil([&] { return dlg.m_nCurrentDone.load() > 0; }, 60000));

    // Without events handled here, the encoder's final report waits for us.
    const uint64_t nTotal = dlg.m_arrTasks[0].m_nTotalSamples;
    // Sleeps without handling events, so the encoder's final report, which needs this thread,
    // stays pending once every sample is counted.
    const auto tGiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (dlg.m_nCurrentDone.load() < nTotal && std::chrono::steady_clock::now() < tGiveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(dlg.m_nCurrentDone.load(), nTotal);
    // A further 200 ms lets the encoder reach the point where it waits on its report.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto pEncoder = dlg.m_pEncoderThread.Get();
    ASSERT_TRUE(pEncoder && !pEncoder->HasEnded());

    // Cancelling must end every thread even though the encoder is blocked on a report no one has
    // handled.
    Click(dlg, IDC_CANCEL);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(WaitThreadsEnded(dlg));
}

TEST_F(ConvProgBatchTest, ClosingWhileAWorkerWaitsForAMessageBoxEndsEveryThread)
{
    CScriptedMessageBoxes boxes;
    // A library path that does not exist makes the encoder fail to load and raise a message box.
    SetEncoderLibraryPath((m_home.Path() / "nowhere" / "liblame_enc.so").string());
    auto pDlg = std::make_unique<CConvProg>();
    AddTask(*pDlg, MakeFlac("boxed.flac", kLongFrames), kLongFrames);
    Start(*pDlg);
    // The paths are the batch thread's last wait for this thread.
    const std::string strDest = g_settings.outputFolder + "boxed.mp3";
    // Events are handled only until the destination path appears.
    ASSERT_TRUE(PumpEventsUntil([&] { return Text(*pDlg, IDC_DESTINATION) == strDest; }, 60000));

    // Without events handled here, the encoder's failure box stays pending.
    const auto tGiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Sleeps without handling events, so the encoder's error box stays queued.
    while (!pDlg->m_pEncoderThread.Get() && std::chrono::steady_clock::now() < tGiveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto pEncoder = pDlg->m_pEncoderThread.Get();
    ASSERT_TRUE(pEncoder && !pEncoder->HasEnded());
    // The box has not been shown yet because no events were handled.
    ASSERT_TRUE(boxes.Asked().empty());

    // Kept before the dialog is destroyed, so the thread can be checked afterwards.
    const auto pBatch = pDlg->m_pBatchThread.Get();
    // Destroying the dialog must end both threads; the pending box is then answered once by the
    // script.
    pDlg.reset();
    // Restores the library path for later tests.
    SetEncoderLibraryPath("");
    EXPECT_TRUE(pBatch->HasEnded());
    EXPECT_TRUE(pEncoder->HasEnded());
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].strText, "Error Loading liblame_enc.so");
}

TEST_F(ConvProgBatchTest, AFailedBatchSaysItStoppedAndNamesTheFilesNotConverted)
{
    CScriptedMessageBoxes boxes;
    const std::string strFirst = MakeFlac("first.flac");
    // This file is never created, so the second task fails.
    const std::string strMissing = (m_home.Path() / "src" / "missing.flac").string();
    const std::string strLast = MakeFlac("last.flac");
    CConvProg dlg;
    AddTask(dlg, strFirst);
    AddTask(dlg, strMissing);
    AddTask(dlg, strLast);
    Start(dlg);
    ASSERT_TRUE(PumpEventsUntil([&] { return dlg.windowTitle().startsWith(QStringLiteral("Stopped")); }, 60000));

    EXPECT_EQ(dlg.m_bRunning.load(), 0);
    // The batch stops at the failure: only the first of the three files was converted, and the
    // last was never tried.
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Stopped Converting, 1/3 converted"));
    // The buttons say what they do now.
    EXPECT_EQ(Text(dlg, IDC_PAUSE), "Open Dir");
    EXPECT_TRUE(IsEnabled(dlg, IDC_PAUSE));
    EXPECT_EQ(Text(dlg, IDC_CANCEL), "Close");
    // The failed file got nowhere: its figures are not the first file's 100%.
    EXPECT_EQ(Text(dlg, IDC_CURRENT_DONE), " 0.00%");
    EXPECT_EQ(BarValue(dlg, IDC_CURRENT_BAR), 0);
    EXPECT_LT(BarValue(dlg, IDC_OVERALL_BAR), 100);

    const std::vector<std::string> texts = LogTexts(dlg);
    ASSERT_GE(texts.size(), 3u);
    const std::vector<std::string> tail(texts.end() - 3, texts.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Stopped converting after a failure, 1 of 3 file(s) converted.",
                                              "Not converted: " + strMissing, "Not converted: " + strLast}));
    // Two tasks were started, the first file and the missing one.
    EXPECT_EQ(CountLogged(dlg, "Start a new converting task."), 2u);
    EXPECT_FALSE(Logged(dlg, "Finished converting, all done"));

    Click(dlg, IDC_PAUSE);  // Open Dir
    EXPECT_EQ(m_openedFolders, std::vector<std::string>{g_settings.outputFolder});
    Click(dlg, IDC_CANCEL);  // Close, without the cancel question
    EXPECT_TRUE(boxes.Asked().empty());
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(fs::exists(g_settings.outputFolder + "first.mp3"));
    EXPECT_FALSE(fs::exists(g_settings.outputFolder + "last.mp3"));
}

// The figure after "speed " or "overall speed " in the log's line that
// starts with strStart; -1 when there is none.
double LoggedSpeed(const CConvProg& dlg, const std::string& strStart)
{
    for (const std::string& strLine : ProgressWindowTest::LogTexts(dlg)) {
        if (strLine.rfind(strStart, 0) != 0)
            continue;
        // rfind finds the last "speed " in the line, so "overall speed " matches too; the number
        // begins 6 characters further on, and atof stops at the first character that is not part
        // of it.
        const size_t nSpeed = strLine.rfind("speed ");
        return nSpeed == std::string::npos ? -1.0 : std::atof(strLine.c_str() + nSpeed + 6);
    }
    return -1.0;
}

TEST_F(ConvProgBatchTest, ShortFilesEndWithTheFiguresTheLogGives)
{
    // Files well under a second each: the window's last figures are the
    // log's, not the zeros of a display that never refreshed.
    CConvProg dlg;
    // 11025 frames each, too short for the display's regular refresh to run.
    AddTask(dlg, MakeFlac("a.flac", 11025), 11025);
    AddTask(dlg, MakeFlac("b.flac", 11025), 11025);
    Start(dlg);
    ASSERT_TRUE(WaitFinished(dlg));

    // The first "Time elapsed" line belongs to the first file; "Total time elapsed" does not start
    // with those words.
    const double dFileSpeed = LoggedSpeed(dlg, "Time elapsed");
    const double dBatchSpeed = LoggedSpeed(dlg, "Total time elapsed");
    ASSERT_GT(dFileSpeed, 0.0);
    ASSERT_GT(dBatchSpeed, 0.0);
    // The last file's line is the last "Time elapsed" line.
    double dLastFileSpeed = dFileSpeed;
    // Keeps the figure from the last matching line.
    for (const std::string& strLine : LogTexts(dlg))
        if (strLine.rfind("Time elapsed", 0) == 0)
            dLastFileSpeed = std::atof(strLine.c_str() + strLine.rfind("speed ") + 6);
    // Shown with the format " %5.2fx": 37.5 gives " 37.50x".
    EXPECT_EQ(Text(dlg, IDC_CURRENT_SPEED), StringFormat(" %5.2fx", dLastFileSpeed));
    EXPECT_EQ(Text(dlg, IDC_OVERALL_SPEED), StringFormat(" %5.2fx", dBatchSpeed));

    // The log's text column fits its longest line, also for a batch that
    // ended before the first fitting tick.
    const CReportCtrl& list = dlg.LogList();
    // The width of the widest line in the log.
    int nWidest = 0;
    for (const std::string& strLine : LogTexts(dlg))
        nWidest = std::max(nWidest, list.fontMetrics().horizontalAdvance(QString::fromStdString(strLine)));
    EXPECT_GE(list.GetColumnWidth(CConvLog::kDescriptionColumn), nWidest);
    Click(dlg, IDC_CANCEL);
}

TEST_F(ConvProgBatchTest, OpenDirWithoutAnApplicationForFoldersSaysSo)
{
    // A desktop with no applications at all.
    const CTestDesktop desktop(m_home.Path() / "desktop");
    // An empty opener uses the desktop's own, which here finds no application for folders.
    CConvProg::SetFolderOpener({});  // the desktop's own; the fixture puts its recorder back

    CScriptedMessageBoxes boxes;
    CConvProg dlg;
    // A batch with no tasks, run only to reach the finished state where the pause button reads
    // Open Dir.
    Start(dlg);
    ASSERT_TRUE(WaitFinished(dlg));
    Click(dlg, IDC_PAUSE);

    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].strText, "There is no application associated with the given file name extension.");
    // The exact box type: an OK button with a warning icon.
    EXPECT_EQ(boxes.Asked()[0].nType, unsigned(MB_OK | MB_ICONWARNING));
    Click(dlg, IDC_CANCEL);
}

TEST_F(ConvProgBatchTest, ASecondBatchContinuesTheLogNumbering)
{
    // The first window lives in the block below, so it is destroyed before the second batch
    // starts.
    int nLast = 0;
    {
        CConvProg first;
        AddTask(first, MakeFlac("one.flac"));
        Start(first);
        ASSERT_TRUE(WaitFinished(first));
        nLast = LastLineNumber(first);
        Click(first, IDC_CANCEL);
    }
    CConvProg second;
    AddTask(second, MakeFlac("two.flac"));
    Start(second);
    ASSERT_TRUE(WaitFinished(second));
    // The second log starts at the number after the first log's last line.
    EXPECT_EQ(second.LogList().GetItemText(0, CConvLog::kNumberColumn).toInt(), nLast + 1);
    // Its numbers then run on without gaps to its last line.
    EXPECT_EQ(LastLineNumber(second), nLast + second.LogList().GetItemCount());
}

}  // namespace
