// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QVariantMap>
#include <utility>
#include <vector>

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
                const QStringList&, const QVariantMap& hints, int);
    void Update(const QString& strUri, const QVariantMap& properties);
};

// A session bus of the test's own (a dbus-daemon) with the fake desktop's
// notification service on it, and a client connection for the code tested.
class CPrivateSessionBus
{
public:
    CPrivateSessionBus();
    ~CPrivateSessionBus();
    CPrivateSessionBus(const CPrivateSessionBus&) = delete;
    CPrivateSessionBus& operator=(const CPrivateSessionBus&) = delete;

    // False when dbus-daemon cannot be started; the other calls need it started.
    bool IsRunning() const { return m_bRunning; }
    const QString& Address() const { return m_strAddress; }
    QDBusConnection& Client() { return m_client; }
    QDBusConnection& Service() { return m_service; }

    // Waits until everything sent on the bus so far has been delivered.
    void Flush();

    CFakeDesktop m_desktop;

private:
    QProcess m_daemon;
    bool m_bRunning = false;
    QString m_strAddress;
    QDBusConnection m_service{QString()};
    QDBusConnection m_client{QString()};
};
