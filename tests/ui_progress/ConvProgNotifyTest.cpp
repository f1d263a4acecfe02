// SPDX-License-Identifier: GPL-3.0-or-later
// The progress window tells the desktop when a batch ends while the user is
// in another window: a program of its own, as the window reaches the session
// bus named by the environment, which Qt connects to once per process.
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

#include "resources/Resource.h"
#include "tests/support_qt/QtTestApp.h"
#include "tests/support_qt/ScriptedMessageBoxes.h"
#include "tests/ui_progress/PrivateSessionBus.h"
#include "tests/ui_progress/ProgressFixture.h"

namespace {

constexpr uint32_t kLongFrames = 44100 * 20;

// One bus for the whole program, made the session bus before Qt first
// looks for it, and stopped with the program's tests.
class CSessionBusEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        TestApplication();
        m_pBus = std::make_unique<CPrivateSessionBus>();
        if (m_pBus->IsRunning())
            ::setenv("DBUS_SESSION_BUS_ADDRESS", m_pBus->Address().toUtf8().constData(), 1);
    }
    void TearDown() override { m_pBus.reset(); }

    std::unique_ptr<CPrivateSessionBus> m_pBus;
};

auto* const g_pSessionBus =
    static_cast<CSessionBusEnvironment*>(testing::AddGlobalTestEnvironment(new CSessionBusEnvironment));

CPrivateSessionBus& SessionBus()
{
    return *g_pSessionBus->m_pBus;
}

class ConvProgNotifyTest : public ProgressWindowTest
{
protected:
    void SetUp() override
    {
        if (!SessionBus().IsRunning())
            GTEST_SKIP() << "dbus-daemon cannot be started";
        SessionBus().m_desktop.m_notifications.clear();
        SessionBus().m_desktop.m_updates.clear();
    }

    // Starts the batch, then turns to another window when asked to.
    void StartBatch(CConvProg& dlg, bool bLookElsewhere)
    {
        Start(dlg);
        if (bLookElsewhere) {
            m_other.show();
            m_other.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&m_other));
        } else {
            dlg.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        }
    }

    const std::vector<CFakeDesktop::Notification>& Notifications()
    {
        SessionBus().Flush();
        return SessionBus().m_desktop.m_notifications;
    }

    QWidget m_other;
};

TEST_F(ConvProgNotifyTest, AFinishedBatchIsAnnouncedOnlyWhenTheWindowIsNotActive)
{
    for (const bool bLookElsewhere : {true, false}) {
        SCOPED_TRACE(bLookElsewhere ? "in another window" : "in the progress window");
        SessionBus().m_desktop.m_notifications.clear();
        SessionBus().m_desktop.m_updates.clear();
        CConvProg dlg;
        AddTask(dlg, MakeFlac("long.flac", kLongFrames), kLongFrames);
        AddTask(dlg, MakeFlac("short.flac"));
        StartBatch(dlg, bLookElsewhere);
        ASSERT_TRUE(WaitFinished(dlg));
        const auto& shown = Notifications();
        if (bLookElsewhere) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_TRUE(shown[0].strSummary.startsWith(QStringLiteral("2 files converted in 0:")))
                << shown[0].strSummary.toStdString();
        } else {
            EXPECT_TRUE(shown.empty());
        }
        // The dock entry followed the batch and let go at its end.
        const auto& updates = SessionBus().m_desktop.m_updates;
        ASSERT_GE(updates.size(), 2u);
        EXPECT_EQ(updates[updates.size() - 2].second.value("progress").toDouble(), 1.0);
        EXPECT_FALSE(updates.back().second.value("progress-visible").toBool());
        Click(dlg, IDC_CANCEL);  // Finish
    }
}

TEST_F(ConvProgNotifyTest, AFailedBatchIsAnnouncedWithItsCause)
{
    CScriptedMessageBoxes boxes;
    const std::string strMissing = (m_home.Path() / "src" / "missing.flac").string();
    CConvProg dlg;
    AddTask(dlg, MakeFlac("long.flac", kLongFrames), kLongFrames);
    AddTask(dlg, strMissing);
    StartBatch(dlg, true);
    ASSERT_TRUE(PumpEventsUntil([&] { return dlg.windowTitle().startsWith(QStringLiteral("Stopped")); }, 60000));
    const auto& shown = Notifications();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].strSummary, "Conversion failed");
    EXPECT_NE(shown[0].strBody.indexOf(QString::fromStdString(strMissing)), -1) << shown[0].strBody.toStdString();
    Click(dlg, IDC_CANCEL);  // Close
}

// Cancelled from elsewhere (the window's Cancel pressed while another window
// has the focus, as a desktop's taskbar menu can).
TEST_F(ConvProgNotifyTest, ACancelledBatchIsAnnounced)
{
    CScriptedMessageBoxes boxes;
    boxes.PushAnswer(IDYES);
    CConvProg dlg;
    AddTask(dlg, MakeFlac("long.flac", kLongFrames), kLongFrames);
    StartBatch(dlg, true);
    ASSERT_TRUE(PumpEventsUntil([&] { return dlg.m_nCurrentDone.load() > 0; }, 60000));
    Click(dlg, IDC_CANCEL);
    ASSERT_TRUE(WaitThreadsEnded(dlg));
    const auto& shown = Notifications();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].strSummary, "Conversion cancelled");
}

}  // namespace
