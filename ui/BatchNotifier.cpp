// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/BatchNotifier.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QVariantMap>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr char kLauncherInterface[] = "com.canonical.Unity.LauncherEntry";
constexpr char kNotificationsService[] = "org.freedesktop.Notifications";
constexpr char kNotificationsPath[] = "/org/freedesktop/Notifications";
// Per the notification specification, -1 lets the notification server choose how long the
// notification stays up.
constexpr int kServerDefaultTimeout = -1;

QString AppUri()
{
    return QStringLiteral("application://%1.desktop").arg(QLatin1String(CBatchNotifier::kDesktopEntry));
}

}  // namespace

CBatchNotifier::CBatchNotifier(QDBusConnection bus) : m_bus(std::move(bus)) {}

CBatchNotifier::~CBatchNotifier()
{
    // A window closed during its batch leaves no bar on the dock entry.
    if (m_nSentPercent >= 0 && !m_bEnded)
        SendLauncherUpdate(0.0, false);
}

void CBatchNotifier::Progress(float fPercent)
{
    // Clamping, then truncating: 42.9 becomes 42, so further reports inside the same whole percent
    // send nothing, and -5 becomes 0.
    const int nPercent = static_cast<int>(std::clamp(fPercent, 0.0f, 100.0f));
    // After BatchEnded the bar is hidden, and a late progress report must not bring it back.
    if (m_bEnded || nPercent == m_nSentPercent)
        return;
    m_nSentPercent = nPercent;
    // The launcher's progress property is a fraction, so 42 is sent as 0.42.
    SendLauncherUpdate(nPercent / 100.0, true);
}

void CBatchNotifier::BatchEnded(const QString& strSummary, const QString& strBody, bool bWindowActive)
{
    if (m_bEnded)
        return;
    m_bEnded = true;
    // Progress 1.0 with visibility off takes the bar off the entry.
    SendLauncherUpdate(1.0, false);
    // The entry's bar goes in every case; only the popup is skipped when the window is active or
    // no bus is connected.
    if (bWindowActive || !m_bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kNotificationsService, kNotificationsPath, kNotificationsService,
                                                       QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QString::fromLatin1(kDesktopEntry)}};
    // Notify's arguments in order: application name, replaces-id 0 for a new notification, icon,
    // summary, body, no actions, hints, timeout.
    call << QStringLiteral("Kestrune") << 0u << QStringLiteral("kestrune") << strSummary << strBody << QStringList()
         << hints << kServerDefaultTimeout;
    // Never waits: a missing or slow service only loses the notification.
    m_bus.send(call);
}

QString CBatchNotifier::ConvertedSummary(size_t nFiles, double dSeconds)
{
    // Negative times count as zero, then whole seconds are rounded: 221.4 gives 221, shown as
    // 3:41, and 3725 gives 1:02:05.
    const long nTotal = std::lround(std::max(dSeconds, 0.0));
    const long nHours = nTotal / 3600, nMinutes = nTotal / 60 % 60, nSeconds = nTotal % 60;
    const QString strTime = nHours > 0 ? QStringLiteral("%1:%2:%3")
                                             .arg(nHours)
                                             .arg(nMinutes, 2, 10, QLatin1Char('0'))
                                             .arg(nSeconds, 2, 10, QLatin1Char('0'))
                                       : QStringLiteral("%1:%2").arg(nMinutes).arg(nSeconds, 2, 10, QLatin1Char('0'));
    // English has its own text for one file; the plural text's forms serve
    // the languages that count differently (Russian's 21 is singular).
    const int nCount = static_cast<int>(std::min<size_t>(nFiles, INT_MAX));
    return nCount == 1 ? QCoreApplication::translate("CBatchNotifier", "1 file converted in %1").arg(strTime)
                       : QCoreApplication::translate("CBatchNotifier", "%n files converted in %1", nullptr, nCount)
                             .arg(strTime);
}

void CBatchNotifier::SendLauncherUpdate(double dProgress, bool bVisible)
{
    // Without a bus connection, launcher updates are dropped silently.
    if (!m_bus.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(kLauncherPath, kLauncherInterface, QStringLiteral("Update"));
    const QVariantMap properties{{QStringLiteral("progress"), dProgress},
                                 {QStringLiteral("progress-visible"), bVisible}};
    signal << AppUri() << properties;
    m_bus.send(signal);
}
