// SPDX-License-Identifier: GPL-3.0-or-later
// The batch's desktop notification and dock progress, on a private session
// bus of the test's own with a small notification service on it.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <gtest/gtest.h>

#include "tests/support_qt/QtTestApp.h"
#include "ui/BatchNotifier.h"

namespace {

// Records what reaches the bus: notifications asked for, launcher updates sent.
class CFakeDesktop : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notification
    {
        QString strApp, strIcon, strSummary, strBody;
        QVariantMap hints;
    };
    std::vector<Notification> m_notifications;
    std::vector<std::pair<QString, QVariantMap>> m_updates;

public slots:
    uint Notify(const QString& strApp, uint, const QString& strIcon, const QString& strSummary, const QString& strBody,
                const QStringList&, const QVariantMap& hints, int)
    {
        m_notifications.push_back({strApp, strIcon, strSummary, strBody, hints});
        return uint(m_notifications.size());
    }
    void Update(const QString& strUri, const QVariantMap& properties) { m_updates.emplace_back(strUri, properties); }
};

class BatchNotifierTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TestApplication();
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(5000))
            GTEST_SKIP() << "dbus-daemon cannot be started";
        ASSERT_TRUE(m_daemon.waitForReadyRead(5000));
        const QString strAddress = QString::fromUtf8(m_daemon.readLine()).trimmed();
        m_service = QDBusConnection::connectToBus(strAddress, QStringLiteral("kestrune-test-service"));
        m_client = QDBusConnection::connectToBus(strAddress, QStringLiteral("kestrune-test-client"));
        ASSERT_TRUE(m_service.isConnected() && m_client.isConnected());
        ASSERT_TRUE(m_service.registerService(QStringLiteral("org.freedesktop.Notifications")));
        ASSERT_TRUE(m_service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &m_desktop,
                                             QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(m_service.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                      QStringLiteral("Update"), &m_desktop, SLOT(Update(QString, QVariantMap))));
    }

    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("kestrune-test-service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("kestrune-test-client"));
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }

    // A round trip on the client's connection: everything it sent before has
    // been delivered once the answer is back.
    void Flush()
    {
        m_client.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                     QStringLiteral("/org/freedesktop/DBus"),
                                                     QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
        PumpEventsFor(50);
        m_service.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
        PumpEventsFor(50);
    }

    QProcess m_daemon;
    QDBusConnection m_service{QString()};
    QDBusConnection m_client{QString()};
    CFakeDesktop m_desktop;
};

TEST_F(BatchNotifierTest, ProgressReachesTheDockEntryOncePerPercentAndEndsHidden)
{
    {
        CBatchNotifier notifier(m_client);
        for (const float fPercent : {0.0f, 0.4f, 12.3f, 12.9f, 57.0f, 100.0f})
            notifier.Progress(fPercent);
        notifier.BatchEnded(CBatchNotifier::ConvertedSummary(3, 12.0), QString(), true);
        notifier.Progress(80.0f);  // after the end: nothing
    }
    Flush();
    ASSERT_TRUE(PumpEventsUntil([&] { return m_desktop.m_updates.size() >= 5; }));
    Flush();
    std::vector<double> progress;
    for (const auto& [strUri, properties] : m_desktop.m_updates) {
        EXPECT_EQ(strUri, "application://org.kestrune.Kestrune.desktop");
        progress.push_back(properties.value("progress").toDouble());
    }
    EXPECT_EQ(progress, (std::vector<double>{0.0, 0.12, 0.57, 1.0, 1.0}));
    EXPECT_TRUE(m_desktop.m_updates[3].second.value("progress-visible").toBool());
    EXPECT_FALSE(m_desktop.m_updates.back().second.value("progress-visible").toBool());
    // The window was active: no notification.
    EXPECT_TRUE(m_desktop.m_notifications.empty());
}

TEST_F(BatchNotifierTest, OneNotificationWhenTheWindowIsNotActive)
{
    CBatchNotifier notifier(m_client);
    notifier.Progress(50.0f);
    notifier.BatchEnded(QStringLiteral("Conversion failed"), QStringLiteral("Error opening a.flac"), false);
    notifier.BatchEnded(QStringLiteral("Conversion failed"), QStringLiteral("Converting status: ERROR."), false);
    ASSERT_TRUE(PumpEventsUntil([&] { return !m_desktop.m_notifications.empty(); }));
    Flush();
    ASSERT_EQ(m_desktop.m_notifications.size(), 1u);
    const CFakeDesktop::Notification& shown = m_desktop.m_notifications[0];
    EXPECT_EQ(shown.strApp, "Kestrune");
    EXPECT_EQ(shown.strIcon, "kestrune");
    EXPECT_EQ(shown.strSummary, "Conversion failed");
    EXPECT_EQ(shown.strBody, "Error opening a.flac");
    EXPECT_EQ(shown.hints.value("desktop-entry").toString(), "org.kestrune.Kestrune");
}

TEST_F(BatchNotifierTest, WithoutABusOrAServiceNothingHappensAndNothingIsSaid)
{
    static QStringList s_messages;
    s_messages.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& str) { s_messages << str; });
    {
        CBatchNotifier noBus(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                           QStringLiteral("kestrune-test-nobus")));
        noBus.Progress(10.0f);
        noBus.BatchEnded(QStringLiteral("done"), QString(), false);
    }
    // A bus without a notification service: the call fails unseen.
    ASSERT_TRUE(m_service.unregisterService(QStringLiteral("org.freedesktop.Notifications")));
    {
        CBatchNotifier noService(m_client);
        noService.BatchEnded(QStringLiteral("done"), QString(), false);
        Flush();
    }
    qInstallMessageHandler(previous);
    QDBusConnection::disconnectFromBus(QStringLiteral("kestrune-test-nobus"));
    EXPECT_TRUE(s_messages.isEmpty()) << s_messages.join('\n').toStdString();
    EXPECT_TRUE(m_desktop.m_notifications.empty());
}

TEST(BatchNotifierText, ConvertedSummary)
{
    EXPECT_EQ(CBatchNotifier::ConvertedSummary(12, 221.4), "12 files converted in 3:41");
    EXPECT_EQ(CBatchNotifier::ConvertedSummary(1, 5.0), "1 file converted in 0:05");
    EXPECT_EQ(CBatchNotifier::ConvertedSummary(2, 3725.0), "2 files converted in 1:02:05");
}

}  // namespace

#include "BatchNotifierTest.moc"
