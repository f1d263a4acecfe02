// SPDX-License-Identifier: GPL-3.0-or-later
// The batch's desktop notification and dock progress, on a private session
// bus of the test's own with a small notification service on it.
#include <QDBusConnection>
#include <gtest/gtest.h>
#include <memory>

#include "tests/support_qt/QtTestApp.h"
#include "tests/ui_progress/PrivateSessionBus.h"
#include "ui/BatchNotifier.h"

namespace {

class BatchNotifierTest : public testing::Test
{
protected:
    // The work is done in SetUp rather than in the constructor, because GTEST_SKIP here skips the
    // test when no bus daemon can be started.
    void SetUp() override
    {
        TestApplication();
        m_pBus = std::make_unique<CPrivateSessionBus>();
        if (!m_pBus->IsRunning())
            GTEST_SKIP() << "dbus-daemon cannot be started";
    }

    void Flush() { m_pBus->Flush(); }
    QDBusConnection& Client() { return m_pBus->Client(); }
    // The fake desktop service on the private bus records every dock update and notification it
    // receives.
    CFakeDesktop& Desktop() { return m_pBus->m_desktop; }

    std::unique_ptr<CPrivateSessionBus> m_pBus;
};

TEST_F(BatchNotifierTest, ProgressReachesTheDockEntryOncePerPercentAndEndsHidden)
{
    {
        // The scope ends the notifier before its messages are checked.
        CBatchNotifier notifier(Client());
        // Only whole-percent changes are sent, as fractions: 0 gives 0.0, 0.4 stays at 0 and sends
        // nothing, 12.3 gives 0.12, 12.9 stays at 12, 57 gives 0.57 and 100 gives 1.0. That makes
        // four updates.
        for (const float fPercent : {0.0f, 0.4f, 12.3f, 12.9f, 57.0f, 100.0f})
            notifier.Progress(fPercent);
        // The end adds a fifth update at 1.0 that hides the progress; with true, as the check
        // below shows, no notification follows.
        notifier.BatchEnded(CBatchNotifier::ConvertedSummary(3, 12.0), QString(), true);
        notifier.Progress(80.0f);  // after the end: nothing
    }
    Flush();
    // Waits for the five updates to cross the bus, then flushes once more so that any extra update
    // would be counted too.
    ASSERT_TRUE(PumpEventsUntil([&] { return Desktop().m_updates.size() >= 5; }));
    Flush();
    std::vector<double> progress;
    for (const auto& [strUri, properties] : Desktop().m_updates) {
        EXPECT_EQ(strUri, "application://org.kestrune.Kestrune.desktop");
        progress.push_back(properties.value("progress").toDouble());
    }
    EXPECT_EQ(progress, (std::vector<double>{0.0, 0.12, 0.57, 1.0, 1.0}));
    // Update 3 is the 100% one, still visible; only the end's update hides the progress.
    EXPECT_TRUE(Desktop().m_updates[3].second.value("progress-visible").toBool());
    EXPECT_FALSE(Desktop().m_updates.back().second.value("progress-visible").toBool());
    // The window was active: no notification.
    EXPECT_TRUE(Desktop().m_notifications.empty());
}

TEST_F(BatchNotifierTest, OneNotificationWhenTheWindowIsNotActive)
{
    CBatchNotifier notifier(Client());
    notifier.Progress(50.0f);
    // Two ends in a row: only the first one becomes a notification, with its own body.
    notifier.BatchEnded(QStringLiteral("Conversion failed"), QStringLiteral("Error opening a.flac"), false);
    notifier.BatchEnded(QStringLiteral("Conversion failed"), QStringLiteral("Converting status: ERROR."), false);
    ASSERT_TRUE(PumpEventsUntil([&] { return !Desktop().m_notifications.empty(); }));
    Flush();
    // The flush before counting gives a second notification time to arrive, had one been sent.
    ASSERT_EQ(Desktop().m_notifications.size(), 1u);
    const CFakeDesktop::Notification& shown = Desktop().m_notifications[0];
    EXPECT_EQ(shown.strApp, "Kestrune");
    EXPECT_EQ(shown.strIcon, "kestrune");
    EXPECT_EQ(shown.strSummary, "Conversion failed");
    EXPECT_EQ(shown.strBody, "Error opening a.flac");
    EXPECT_EQ(shown.hints.value("desktop-entry").toString(), "org.kestrune.Kestrune");
}

TEST_F(BatchNotifierTest, WithoutABusOrAServiceNothingHappensAndNothingIsSaid)
{
    // Static because qInstallMessageHandler takes a plain function pointer, so the lambda cannot
    // capture anything.
    static QStringList s_messages;
    s_messages.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& str) { s_messages << str; });
    {
        // A bus address that leads nowhere, under a connection name of its own so it can be
        // dropped below.
        CBatchNotifier noBus(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                           QStringLiteral("kestrune-test-nobus")));
        noBus.Progress(10.0f);
        noBus.BatchEnded(QStringLiteral("done"), QString(), false);
    }
    // A bus without a notification service: the call fails unseen.
    ASSERT_TRUE(m_pBus->Service().unregisterService(QStringLiteral("org.freedesktop.Notifications")));
    {
        // The notification service's name has just been removed from a live bus, so the Notify
        // call made here fails.
        CBatchNotifier noService(Client());
        noService.BatchEnded(QStringLiteral("done"), QString(), false);
        Flush();
    }
    qInstallMessageHandler(previous);
    QDBusConnection::disconnectFromBus(QStringLiteral("kestrune-test-nobus"));
    // Neither case may print any Qt message.
    EXPECT_TRUE(s_messages.isEmpty()) << s_messages.join('\n').toStdString();
    EXPECT_TRUE(Desktop().m_notifications.empty());
}

TEST(BatchNotifierText, ConvertedSummary)
{
    // 221.4 seconds shows as 3:41 (3 × 60 + 41), 3725 as 1:02:05 (3600 + 120 + 5); hours appear
    // only from an hour on, and a count of 1 takes "file".
    EXPECT_EQ(CBatchNotifier::ConvertedSummary(12, 221.4), "12 files converted in 3:41");
    EXPECT_EQ(CBatchNotifier::ConvertedSummary(1, 5.0), "1 file converted in 0:05");
    EXPECT_EQ(CBatchNotifier::ConvertedSummary(2, 3725.0), "2 files converted in 1:02:05");
}

}  // namespace
