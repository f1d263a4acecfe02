// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/ui_progress/PrivateSessionBus.h"

#include <QDBusMessage>

#include "tests/support_qt/QtTestApp.h"

namespace {

// Qt keeps bus connections by name, so the destructor must disconnect these same names.
const QString kServiceName = QStringLiteral("kestrune-test-service");
const QString kClientName = QStringLiteral("kestrune-test-client");

// A round trip on one connection: what it sent before has been delivered
// once the answer is back.
void RoundTrip(QDBusConnection& connection)
{
    connection.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                   QStringLiteral("/org/freedesktop/DBus"),
                                                   QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
}

}  // namespace

// Records the request and returns the new count as its id, so ids start at 1 and rise by one.
uint CFakeDesktop::Notify(const QString& strApp, uint, const QString& strIcon, const QString& strSummary,
                          const QString& strBody, const QStringList&, const QVariantMap& hints, int)
{
    m_notifications.push_back({strApp, strIcon, strSummary, strBody, hints});
    return uint(m_notifications.size());
}

void CFakeDesktop::Update(const QString& strUri, const QVariantMap& properties)
{
    m_updates.emplace_back(strUri, properties);
}

CPrivateSessionBus::CPrivateSessionBus()
{
    // --print-address=1 makes the daemon write its address to standard output, the first line read
    // below. If the daemon neither starts nor prints within 5 s each, m_bRunning stays false.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(5000) || !m_daemon.waitForReadyRead(5000))
        return;
    m_strAddress = QString::fromUtf8(m_daemon.readLine()).trimmed();
    m_service = QDBusConnection::connectToBus(m_strAddress, kServiceName);
    m_client = QDBusConnection::connectToBus(m_strAddress, kClientName);
    // The && chain skips every later step after the first failure. Matching the launcher Update
    // signal with an empty service and path catches it from any sender on any path.
    m_bRunning = m_service.isConnected() && m_client.isConnected() &&
                 m_service.registerService(QStringLiteral("org.freedesktop.Notifications")) &&
                 m_service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &m_desktop,
                                          QDBusConnection::ExportAllSlots) &&
                 m_service.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                   QStringLiteral("Update"), &m_desktop, SLOT(Update(QString, QVariantMap)));
}

CPrivateSessionBus::~CPrivateSessionBus()
{
    // The connections are dropped before the daemon is killed.
    QDBusConnection::disconnectFromBus(kServiceName);
    QDBusConnection::disconnectFromBus(kClientName);
    m_daemon.kill();
    m_daemon.waitForFinished(5000);
}

void CPrivateSessionBus::Flush()
{
    // The client's round trip makes sure its messages have reached the daemon. The pump lets the
    // service handle them. The service's round trip then makes sure every message the daemon
    // queued for the service has arrived, and the last pump dispatches them to the fake desktop.
    RoundTrip(m_client);
    PumpEventsFor(50);
    RoundTrip(m_service);
    PumpEventsFor(50);
}
