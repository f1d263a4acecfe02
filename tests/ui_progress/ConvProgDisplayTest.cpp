// SPDX-License-Identifier: GPL-3.0-or-later
// The progress window's displays, keys, layout and placement, and the
// handling of its messages. A window made with Create() has started its batch
// thread, but nothing reaches the window until the test pumps events, so
// handlers called directly see a running batch.
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>

#include "batch/ProgressText.h"
#include "platform/Tick.h"
#include "resources/Resource.h"
#include "tests/support_qt/QtTestApp.h"
#include "tests/support_qt/ScriptedMessageBoxes.h"
#include "tests/ui_progress/ProgressFixture.h"
#include "ui/controls/ReportCtrl.h"

namespace {

using ConvProgDisplayTest = ProgressWindowTest;

// Each case is fed to the same window in turn, so every display must be overwritten and not just
// set once. A value over 100 is capped (104.7 shows 100.00% with bar 100). The text rounds to two
// places while the bar truncates: 99.999 shows 100.00% but bar 99, and 37.96 gives bar 37. A value
// under ten is padded with a leading space (" 5.00%").
TEST_F(ConvProgDisplayTest, PercentagesAreCappedAndBarsTruncated)
{
    struct Case
    {
        float fCurrent, fOverall;
        const char* pszCurrent;
        const char* pszOverall;
        int nCurrentBar, nOverallBar;
    };
    const Case cases[] = {
        {104.7f, 100.2f, "100.00%", "100.00%", 100, 100},
        {0.0f, 0.0f, " 0.00%", " 0.00%", 0, 0},
        {37.96f, 12.5f, "37.96%", "12.50%", 37, 12},
        {99.999f, 5.0f, "100.00%", " 5.00%", 99, 5},
    };
    CConvProg dlg;
    dlg.Create();
    for (const Case& c : cases) {
        dlg.OnProgress(c.fCurrent, c.fOverall);
        EXPECT_EQ(Text(dlg, IDC_CURRENT_DONE), c.pszCurrent) << c.fCurrent;
        EXPECT_EQ(Text(dlg, IDC_OVERALL_DONE), c.pszOverall) << c.fOverall;
        EXPECT_EQ(BarValue(dlg, IDC_CURRENT_BAR), c.nCurrentBar) << c.fCurrent;
        EXPECT_EQ(BarValue(dlg, IDC_OVERALL_BAR), c.nOverallBar) << c.fOverall;
    }
}

TEST_F(ConvProgDisplayTest, TimesAndSpeedsFollowEveryMessage)
{
    CConvProg dlg;
    dlg.Create();
    // The start ticks are set relative to the window's own running tick, so the file has run
    // exactly 10 s and the batch 20 s, whatever the clock reads.
    const uint32_t dwNow = dlg.RunningTick();
    dlg.m_dwFileStart = dwNow - 10000;
    dlg.m_dwBatchStart = dwNow - 20000;
    dlg.m_fCurrentSeconds = 20.0f;
    dlg.m_fOverallSeconds = 80.0f;

    // The ETA is elapsed × (100 − percent) / percent: current 10 × 75 / 25 = 30 s, overall 20 × 50
    // / 50 = 20 s. The expected speeds are the seconds fields over the elapsed time: 20 / 10 = 2.0
    // and 80 / 20 = 4.0.
    dlg.OnProgress(25.0f, 50.0f);
    EXPECT_EQ(Text(dlg, IDC_CURRENT_ELAPSED), "00:00:10");
    EXPECT_EQ(Text(dlg, IDC_CURRENT_ETA), "00:00:30");
    EXPECT_EQ(Text(dlg, IDC_OVERALL_ELAPSED), "00:00:20");
    EXPECT_EQ(Text(dlg, IDC_OVERALL_ETA), "00:00:20");
    EXPECT_NEAR(std::atof(Text(dlg, IDC_CURRENT_SPEED).c_str()), 2.0, 0.1) << Text(dlg, IDC_CURRENT_SPEED);
    EXPECT_NEAR(std::atof(Text(dlg, IDC_OVERALL_SPEED).c_str()), 4.0, 0.1) << Text(dlg, IDC_OVERALL_SPEED);

    // The same 10 s at 50% gives 10 × 50 / 50 = 10 s, so the ETA is worked out again on every
    // message.
    dlg.OnProgress(50.0f, 50.0f);
    EXPECT_EQ(Text(dlg, IDC_CURRENT_ETA), "00:00:10");
}

TEST_F(ConvProgDisplayTest, PausedTimeCountsInNoTimeOrSpeed)
{
    CConvProg dlg;
    dlg.Create();
    dlg.m_dwFileStart = dlg.RunningTick() - 10000;
    dlg.m_dwBatchStart = dlg.m_dwFileStart.load();
    dlg.m_fCurrentSeconds = 20.0f;
    dlg.m_fOverallSeconds = 20.0f;

    // The first click pauses and the second resumes; m_bPaused goes 1 then 0.
    Click(dlg, IDC_PAUSE);
    EXPECT_EQ(dlg.m_bPaused.load(), 1);
    // Without handling events, so the empty batch's end does not arrive meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    Click(dlg, IDC_PAUSE);
    EXPECT_EQ(dlg.m_bPaused.load(), 0);
    // Paused for about 1.2 s, the real time since the file started is about 11.2 s, yet elapsed
    // must stay 10 s. The tight 0.05 tolerance keeps 20 / 11.2 ≈ 1.79 out.
    dlg.OnProgress(25.0f, 25.0f);
    // Counting the pause would show 00:00:11 and about 1.8x.
    EXPECT_EQ(Text(dlg, IDC_CURRENT_ELAPSED), "00:00:10");
    EXPECT_EQ(Text(dlg, IDC_OVERALL_ELAPSED), "00:00:10");
    EXPECT_NEAR(std::atof(Text(dlg, IDC_CURRENT_SPEED).c_str()), 2.0, 0.05) << Text(dlg, IDC_CURRENT_SPEED);
}

TEST_F(ConvProgDisplayTest, ANewFileStartsFromZero)
{
    CConvProg dlg;
    dlg.Create();
    dlg.m_dwFileStart = dlg.RunningTick() - 5000;
    dlg.m_fCurrentSeconds = 20.0f;
    // A finished file at 100% after 5 s, so the reset below has something to clear.
    dlg.OnProgress(100.0f, 50.0f);
    ASSERT_EQ(Text(dlg, IDC_CURRENT_DONE), "100.00%");

    // What the batch thread does when the next file begins.
    dlg.SetDlgItemText(IDC_SOURCE, std::string("/music/next.flac"));
    // Every current-file display goes back to zero, while the overall figure keeps its 50.00%.
    EXPECT_EQ(Text(dlg, IDC_CURRENT_DONE), " 0.00%");
    EXPECT_EQ(BarValue(dlg, IDC_CURRENT_BAR), 0);
    EXPECT_EQ(Text(dlg, IDC_CURRENT_ELAPSED), "00:00:00");
    EXPECT_EQ(Text(dlg, IDC_CURRENT_ETA), "00:00:00");
    EXPECT_EQ(Text(dlg, IDC_CURRENT_SPEED), "  0.00x");
    EXPECT_EQ(Text(dlg, IDC_OVERALL_DONE), "50.00%");
}

TEST_F(ConvProgDisplayTest, LongPathsKeepTheirFileNameAndShowTheWholePathAsTooltip)
{
    CConvProg dlg;
    dlg.Create();
    // The window is shown so the labels have a laid-out width to elide against.
    dlg.show();
    const std::string strSource = "/home/user/" + std::string(300, 'd') + "/Track 01.flac";
    const std::string strDest = "/home/user/Music/" + std::string(300, 'e') + "/Track 01.mp3";
    dlg.SetDlgItemText(IDC_SOURCE, strSource);
    dlg.SetDlgItemText(IDC_DESTINATION, strDest);
    for (const auto& [nId, strPath] : {std::pair{IDC_SOURCE, strSource}, std::pair{IDC_DESTINATION, strDest}}) {
        auto* pLabel = dlg.GetDlgItemAs<QLabel>(nId);
        ASSERT_NE(pLabel, nullptr);
        // The qualified call reads the text the label actually shows, while Text() goes through
        // GetDlgItemText and must still give the full path.
        const QString strShown = pLabel->QLabel::text();
        const QString strFull = QString::fromStdString(strPath);
        EXPECT_LE(pLabel->fontMetrics().horizontalAdvance(strShown), pLabel->contentsRect().width());
        // U+2026 is the ellipsis. The elided text keeps the leading folders and the whole file
        // name, and drops the long middle.
        EXPECT_TRUE(strShown.contains(QChar(0x2026))) << strShown.toStdString();
        EXPECT_TRUE(strShown.startsWith(QStringLiteral("/home/user/"))) << strShown.toStdString();
        EXPECT_TRUE(strShown.endsWith(strFull.mid(strFull.lastIndexOf(u'/')))) << strShown.toStdString();
        EXPECT_EQ(pLabel->toolTip(), strFull);
        EXPECT_EQ(Text(dlg, nId), strPath);
    }
    // A short path is shown whole.
    dlg.SetDlgItemText(IDC_SOURCE, std::string("/a/b.flac"));
    EXPECT_EQ(dlg.GetDlgItemAs<QLabel>(IDC_SOURCE)->QLabel::text(), QStringLiteral("/a/b.flac"));
}

TEST_F(ConvProgDisplayTest, TimesCountFromTheWindowsStartBeforeTheBatchThreadSetsThem)
{
    // A later window of the same run: the message count goes on, so the first
    // messages may already reach a tenth before the batch thread has set its
    // start ticks.
    CConvProg dlg;
    dlg.Create();
    for (int i = 0; i < 10; ++i)
        dlg.OnProgress(50.0f, 50.0f);
    // With elapsed still zero, every time shows zero; the ETA too, since 0 × 50 / 50 = 0.
    for (int nId : {IDC_CURRENT_ELAPSED, IDC_CURRENT_ETA, IDC_OVERALL_ELAPSED, IDC_OVERALL_ETA})
        EXPECT_EQ(Text(dlg, nId), "00:00:00") << nId;
}

TEST_F(ConvProgDisplayTest, ProgressIsIgnoredOnceTheBatchHasStopped)
{
    CConvProg dlg;
    dlg.Create();
    dlg.OnProgress(40.0f, 20.0f);
    dlg.m_bRunning = 0;
    // With m_bRunning cleared, this call changes nothing, so the first call's 40% and 20 are still
    // shown.
    dlg.OnProgress(60.0f, 30.0f);
    EXPECT_EQ(Text(dlg, IDC_CURRENT_DONE), "40.00%");
    EXPECT_EQ(BarValue(dlg, IDC_OVERALL_BAR), 20);
}

TEST_F(ConvProgDisplayTest, EscapeAndEnterDoNothingAndTheCloseBoxAsksLikeCancel)
{
    CScriptedMessageBoxes boxes;
    // The answer for the one question the close box is expected to raise; IDNO keeps the batch
    // going.
    boxes.PushAnswer(IDNO);
    CConvProg dlg;
    Start(dlg);

    // Each of the three keys goes to the window and to both buttons, nine presses in all. None may
    // close the window, ask anything or toggle Pause.
    for (QWidget* pTarget : {static_cast<QWidget*>(&dlg), dlg.GetDlgItem(IDC_CANCEL), dlg.GetDlgItem(IDC_PAUSE)}) {
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(pTarget, key);
    }
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(boxes.Asked().empty());
    EXPECT_EQ(Text(dlg, IDC_PAUSE), "Pause");

    // Closing asks the same question as Cancel. After the scripted No, the window stays up and the
    // batch stays running.
    dlg.close();
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].strText, "Do You Want to Cancel?");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.m_bRunning.load(), 1);
}

TEST_F(ConvProgDisplayTest, ResizingFollowsTheAnchors)
{
    CConvProg dlg;
    Start(dlg);
    const auto geometryOf = [&](int nId) { return dlg.GetDlgItem(nId)->geometry(); };
    const int nIds[] = {IDC_LOG,         IDC_CANCEL, IDC_CLEAR,        IDC_CURRENT_GROUP,
                        IDC_CURRENT_BAR, IDC_SOURCE, IDC_CURRENT_DONE, IDC_OVERALL_ETA_LABEL};
    std::map<int, QRect> before;
    for (int nId : nIds)
        before[nId] = geometryOf(nId);
    const QSize oldSize = dlg.size();

    dlg.resize(oldSize + QSize(200, 100));
    // Layout follows the resize through events, so the test pumps until the log has taken its
    // extra 200 px.
    ASSERT_TRUE(PumpEventsUntil([&] { return geometryOf(IDC_LOG).width() == before[IDC_LOG].width() + 200; }));

    // The centre of a rect as a fraction of the window width. For example, left 100 and right 199
    // in a 400 px window give (100 + 199 + 1) / 2 / 400 = 0.375.
    const auto centreFraction = [](const QRect& r, int nWidth) { return (r.left() + r.right() + 1) * 0.5 / nWidth; };
    EXPECT_EQ(geometryOf(IDC_LOG).height(), before[IDC_LOG].height() + 100);
    EXPECT_EQ(geometryOf(IDC_LOG).topLeft(), before[IDC_LOG].topLeft());
    // Stretched items widen by the full 200 px and keep their top.
    for (int nId : {IDC_CURRENT_GROUP, IDC_CURRENT_BAR, IDC_SOURCE}) {
        EXPECT_EQ(geometryOf(nId).width(), before[nId].width() + 200) << nId;
        EXPECT_EQ(geometryOf(nId).top(), before[nId].top()) << nId;
    }
    // Fixed-size items keep their size, and their centre stays at the same fraction of the width
    // to within one pixel of the old width.
    for (int nId : {IDC_CANCEL, IDC_CLEAR, IDC_CURRENT_DONE, IDC_OVERALL_ETA_LABEL}) {
        EXPECT_EQ(geometryOf(nId).size(), before[nId].size()) << nId;
        EXPECT_NEAR(centreFraction(geometryOf(nId), dlg.width()), centreFraction(before[nId], oldSize.width()),
                    1.0 / oldSize.width())
            << nId;
    }
    // Cancel sits below the log and moves down with the 100 px it gained; the current-file value
    // stays put.
    EXPECT_EQ(geometryOf(IDC_CANCEL).top(), before[IDC_CANCEL].top() + 100);
    EXPECT_EQ(geometryOf(IDC_CURRENT_DONE).top(), before[IDC_CURRENT_DONE].top());
}

TEST_F(ConvProgDisplayTest, TheWindowCannotShrinkBelowWhatItsLayoutNeeds)
{
    CConvProg dlg;
    Start(dlg);
    const QSize initial = dlg.size();
    // Asks for far less than the layout needs; the minimum size must hold it back.
    dlg.resize(200, 150);
    PumpEventsFor(50);
    // As wide as the template, so no label runs into its value; the log keeps
    // a few lines.
    EXPECT_EQ(dlg.width(), initial.width());
    const auto geometryOf = [&](int nId) { return dlg.GetDlgItem(nId)->geometry(); };
    EXPECT_LE(geometryOf(IDC_CURRENT_DONE_LABEL).right(), geometryOf(IDC_CURRENT_DONE).left());
    EXPECT_LE(geometryOf(IDC_OVERALL_SPEED_LABEL).right(), geometryOf(IDC_OVERALL_SPEED).left());
    EXPECT_GE(geometryOf(IDC_LOG).height(), 3 * dlg.fontMetrics().height());
    EXPECT_GT(geometryOf(IDC_CLEAR).top(), geometryOf(IDC_LOG).bottom());
}

TEST_F(ConvProgDisplayTest, ThePlacementIsSavedOnCloseAndRestoredByTheNextWindow)
{
    QSize closedSize;
    {
        CConvProg dlg;
        Start(dlg);
        // With no tasks the batch ends at once, and the window title turns to "Finished
        // Converting".
        ASSERT_TRUE(WaitFinished(dlg, 10000));  // no tasks: finished at once
        // Still inside the offscreen screen's 800x600, which would shrink it back.
        dlg.resize(dlg.size() + QSize(23, 45));
        closedSize = dlg.size();
        // After the batch has finished, Cancel closes the window. The block's end then destroys it
        // before the next window is made.
        Click(dlg, IDC_CANCEL);
        EXPECT_FALSE(dlg.isVisible());
    }
    CConvProg next;
    next.Create();
    // The next window is only created, not shown, and already has the size of the one closed.
    EXPECT_EQ(next.size(), closedSize);
}

// Counts live payloads: the constructor adds one and the destructor takes it away. A count of zero
// means every posted log payload has been destroyed.
struct CountedLog : CLogPayload
{
    static inline std::atomic<int> s_nLive{0};
    CountedLog(std::string strLine, int nKind) : CLogPayload(std::move(strLine), nKind) { ++s_nLive; }
    ~CountedLog() override { --s_nLive; }
};

// The same live count for progress payloads.
struct CountedProgress : CProgressPayload
{
    static inline std::atomic<int> s_nLive{0};
    CountedProgress(float fCurrent, float fOverall) : CProgressPayload(fCurrent, fOverall) { ++s_nLive; }
    ~CountedProgress() override { --s_nLive; }
};

// Posts nCount pairs of a log line and a progress message, with lines numbered "line nFirst"
// onwards.
void PostCounted(CMessageTarget& target, int nFirst, int nCount)
{
    for (int i = nFirst; i < nFirst + nCount; ++i) {
        target.Post(CMessage(WM_CONV_LOG, std::make_unique<CountedLog>("line " + std::to_string(i), LOG_INFO)));
        target.Post(CMessage(WM_CONV_PROGRESS, std::make_unique<CountedProgress>(1.0f, 1.0f)));
    }
}

TEST_F(ConvProgDisplayTest, EveryPayloadIsFreedHandledQueuedOrLate)
{
    auto pDlg = std::make_unique<CConvProg>();
    pDlg->Create();
    // The target is a shared_ptr held apart from the window, so the test can still post to it
    // after the window has gone.
    const std::shared_ptr<CMessageTarget> pTarget = static_cast<CMessageWindow&>(*pDlg).MessageTarget();

    // Lines from a worker arrive in posting order.
    std::thread worker([&] { PostCounted(*pTarget, 0, 50); });
    worker.join();
    ASSERT_TRUE(PumpEventsUntil([&] { return CountedLog::s_nLive == 0 && CountedProgress::s_nLive == 0; }));
    std::vector<std::string> lines = LogTexts(*pDlg);
    // The empty batch ends while events are pumped, so its own closing line is dropped before the
    // order is checked.
    lines.erase(std::remove(lines.begin(), lines.end(), "Finished converting, all done"), lines.end());
    ASSERT_EQ(lines.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(lines[i], "line " + std::to_string(i));

    // Progress after the batch stopped is dropped, and freed.
    pDlg->m_bRunning = 0;
    PostCounted(*pTarget, 50, 5);
    EXPECT_TRUE(PumpEventsUntil([&] { return CountedProgress::s_nLive == 0 && CountedLog::s_nLive == 0; }));

    // Queued when the window goes, and posted after it went.
    PostCounted(*pTarget, 55, 5);
    // Nothing has been pumped, so all five log payloads are still queued.
    EXPECT_EQ(CountedLog::s_nLive, 5);
    // Destroying the window frees whatever was still queued for it.
    pDlg.reset();
    EXPECT_EQ(CountedLog::s_nLive, 0);
    EXPECT_EQ(CountedProgress::s_nLive, 0);
    // Posting to the target after its window has gone frees each payload at once.
    PostCounted(*pTarget, 60, 5);
    EXPECT_EQ(CountedLog::s_nLive, 0);
    EXPECT_EQ(CountedProgress::s_nLive, 0);
}

}  // namespace
