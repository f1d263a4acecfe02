// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SingleInstance.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Ends in a newline because the receiving side acts only once canReadLine() reports a whole line.
constexpr char kActivateRequest[] = "activate\n";
constexpr char kActivatedReply[] = "ok\n";
// One connection attempt waits at most this long. A failed one is followed by kRetryPauseMs of
// sleep before the next.
constexpr int kConnectAttemptMs = 100;
constexpr int kRetryPauseMs = 50;

// For example, a runtime folder "/run/user/1000", the name "app" and uid 1000 give
// "/run/user/1000/app-1000". The lock and socket names add ".lock" and ".socket" to it.
QString RuntimeBasePath(const QString& strName)
{
    // Per user (mode 0700); Qt falls back to a private folder under /tmp when
    // XDG_RUNTIME_DIR is not set.
    const QString strFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Acquire turns this empty path into Unavailable.
    if (strFolder.isEmpty())
        return QString();
    return strFolder + '/' + strName + '-' + QString::number(::getuid());
}

// Never negative: with a 2000 ms timeout and 2150 ms elapsed, the result is 0.
int RemainingMs(const QElapsedTimer& timer, int nTimeoutMs)
{
    return std::max(0, nTimeoutMs - static_cast<int>(timer.elapsed()));
}

}  // namespace

CSingleInstance::CSingleInstance(const QString& strName, QObject* pParent)
    : QObject(pParent), m_strBasePath(RuntimeBasePath(strName))
{
    // Only the same user may connect to the socket.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
}

CSingleInstance::~CSingleInstance()
{
    // Closing the descriptor releases the flock, so another start can take the name.
    m_server.close();
    if (m_nLockFd >= 0)
        ::close(m_nLockFd);
}

CSingleInstance::AcquireResult CSingleInstance::Acquire()
{
    // A repeated call keeps the lock it already holds.
    if (m_nLockFd >= 0)
        return AcquireResult::Acquired;
    if (m_strBasePath.isEmpty()) {
        m_strUnavailableReason = QStringLiteral("no runtime folder");
        return AcquireResult::Unavailable;
    }
    const QString strLock = m_strBasePath + ".lock";
    // O_CLOEXEC keeps child processes from inheriting the descriptor and with it the lock.
    const int fd = ::open(QFile::encodeName(strLock).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_strUnavailableReason = strLock + ": " + QString::fromLocal8Bit(std::strerror(errno));
        return AcquireResult::Unavailable;
    }
    // LOCK_NB makes a held lock fail at once instead of waiting for the other process to end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved first because close() may overwrite it.
        const int nError = errno;
        ::close(fd);
        if (nError == EWOULDBLOCK)
            return AcquireResult::HeldByAnother;
        m_strUnavailableReason = strLock + ": " + QString::fromLocal8Bit(std::strerror(nError));
        return AcquireResult::Unavailable;
    }
    // The descriptor stays open for the object's whole life; the lock lasts exactly that long.
    m_nLockFd = fd;
    return AcquireResult::Acquired;
}

bool CSingleInstance::Listen(std::function<void()> fnActivate)
{
    // Without the lock, the socket could belong to a live instance, so it must not be removed.
    if (m_nLockFd < 0)
        return false;
    m_fnActivate = std::move(fnActivate);
    // Holding the lock, any socket left there belongs to an instance that has
    // ended.
    const QString strSocket = m_strBasePath + ".socket";
    QLocalServer::removeServer(strSocket);
    return m_server.listen(strSocket);
}

void CSingleInstance::OnNewConnection()
{
    // Drains every connection that is waiting, not just the one that raised the signal.
    while (QLocalSocket* pSocket = m_server.nextPendingConnection()) {
        connect(pSocket, &QLocalSocket::disconnected, pSocket, &QObject::deleteLater);
        connect(pSocket, &QLocalSocket::readyRead, this, [this, pSocket] {
            // A partial line waits for the next readyRead.
            if (!pSocket->canReadLine())
                return;
            // Any other line gets no reply and is disconnected.
            if (pSocket->readLine() == kActivateRequest) {
                if (m_fnActivate)
                    m_fnActivate();
                // The reply comes only after fnActivate has run, so the asker knows the window was
                // brought forward.
                pSocket->write(kActivatedReply);
                pSocket->flush();
            }
            pSocket->disconnectFromServer();
        });
    }
}

bool CSingleInstance::ActivateRunningInstance(int nTimeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QLocalSocket socket;
    // The running instance may hold the lock but not listen yet. With 2000 ms, roughly thirteen
    // rounds of a 100 ms attempt and a 50 ms pause fit.
    for (;;) {
        socket.connectToServer(m_strBasePath + ".socket");
        if (socket.waitForConnected(std::min(kConnectAttemptMs, RemainingMs(timer, nTimeoutMs))))
            break;
        if (RemainingMs(timer, nTimeoutMs) == 0)
            return false;
        QThread::msleep(kRetryPauseMs);
    }
    socket.write(kActivateRequest);
    if (!socket.waitForBytesWritten(RemainingMs(timer, nTimeoutMs)))
        return false;
    // Loops because data may arrive in pieces smaller than a line.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(RemainingMs(timer, nTimeoutMs)))
            return false;
    }
    return socket.readLine() == kActivatedReply;
}

void BringWindowToFront(QWidget* pWindow)
{
    if (pWindow == nullptr)
        return;
    // Only the minimised flag is cleared, so a maximised window comes back maximised.
    if (pWindow->isMinimized())
        pWindow->setWindowState(pWindow->windowState() & ~Qt::WindowMinimized);
    pWindow->show();
    pWindow->raise();
    pWindow->activateWindow();
    // Raised after the main window, so the modal dialog ends up on top and keeps the keyboard.
    QWidget* pModal = QApplication::activeModalWidget();
    if (pModal != nullptr && pModal != pWindow) {
        pModal->raise();
        pModal->activateWindow();
    }
}
