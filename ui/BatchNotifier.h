// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDBusConnection>
#include <QString>

// Tells the desktop about a batch over the session bus: its progress on the
// program's taskbar or dock entry (the com.canonical.Unity.LauncherEntry
// signal, read by KDE Plasma, Dash to Dock and others), and one notification
// (org.freedesktop.Notifications) when it ends while its window is not the
// active one. Without a session bus, or without a notification service,
// nothing happens and nothing is said.
class CBatchNotifier
{
public:
    explicit CBatchNotifier(QDBusConnection bus = QDBusConnection::sessionBus());
    ~CBatchNotifier();
    CBatchNotifier(const CBatchNotifier&) = delete;
    CBatchNotifier& operator=(const CBatchNotifier&) = delete;

    // The batch's share done, 0 to 100; sent when the whole percent changes.
    void Progress(float fPercent);

    // The batch ended: the entry's progress goes, and unless bWindowActive
    // the summary (and body) are shown once. Later calls for the same batch
    // do nothing.
    void BatchEnded(const QString& strSummary, const QString& strBody, bool bWindowActive);

    // "12 files converted in 3:41"
    static QString ConvertedSummary(size_t nFiles, double dSeconds);

    // The application's desktop entry, as the desktop knows it.
    static constexpr char kDesktopEntry[] = "org.kestrune.Kestrune";
    static constexpr char kLauncherPath[] = "/org/kestrune/Kestrune/LauncherEntry";

private:
    void SendLauncherUpdate(double dProgress, bool bVisible);

    QDBusConnection m_bus;
    int m_nSentPercent = -1;
    bool m_bEnded = false;
};
