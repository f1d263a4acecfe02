// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FileProperties.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A file manager that is installed but not running is started by the bus;
// past this the user would wonder whether anything happens at all.
constexpr int kFileManagerTimeoutMs = 5000;

// Plain text makes a file name with markup characters show as typed. The text is selectable so a
// value can be copied, and wrapping lets a long folder path wrap instead of widening the dialog.
// The label is parented to pParent, which then owns and deletes it.
QLabel* ValueLabel(const QString& strText, QWidget* pParent)
{
    auto* pLabel = new QLabel(strText, pParent);
    pLabel->setTextFormat(Qt::PlainText);
    pLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pLabel->setWordWrap(true);
    return pLabel;
}

// The locale's rounded size comes first and the exact count after it, so 1536 bytes reads as the
// locale's short form of 1.5 KiB followed by "(1,536 bytes)" in an English locale.
QString SizeText(qint64 nBytes)
{
    return QCoreApplication::translate("FileProperties", "%1 (%2 bytes)")
        .arg(QLocale().formattedDataSize(nBytes), QLocale().toString(nBytes));
}

// An invalid time gives an empty string, so that row's value stays blank.
QString TimeText(const QDateTime& time)
{
    return time.isValid() ? QLocale().toString(time, QLocale::LongFormat) : QString();
}

}  // namespace

// The dialog is modeless and deletes itself on close, so the caller never deletes it, and the
// returned pointer is only good until the user closes it. pOwner may be null, which leaves the
// dialog without a parent.
QDialog* ShowOwnPropertiesDialog(const QString& strPath, QWidget* pOwner)
{
    const QFileInfo file(strPath);
    auto* pDialog = new QDialog(pOwner);
    pDialog->setAttribute(Qt::WA_DeleteOnClose);
    pDialog->setWindowTitle(QCoreApplication::translate("FileProperties", "%1 Properties").arg(file.fileName()));

    auto* pForm = new QFormLayout;
    pForm->addRow(QCoreApplication::translate("FileProperties", "Name:"), ValueLabel(file.fileName(), pDialog));
    pForm->addRow(QCoreApplication::translate("FileProperties", "Folder:"), ValueLabel(file.absolutePath(), pDialog));
    // Name and folder come from the path alone; the other rows need the file on disk, so a missing
    // file gets one explanatory row instead.
    if (file.exists()) {
        // mimeTypeForFile may look at both the name and the content; comment() is the type's
        // readable description.
        pForm->addRow(QCoreApplication::translate("FileProperties", "Type:"),
                      ValueLabel(QMimeDatabase().mimeTypeForFile(file).comment(), pDialog));
        pForm->addRow(QCoreApplication::translate("FileProperties", "Size:"),
                      ValueLabel(SizeText(file.size()), pDialog));
        pForm->addRow(QCoreApplication::translate("FileProperties", "Modified:"),
                      ValueLabel(TimeText(file.lastModified()), pDialog));
        pForm->addRow(QCoreApplication::translate("FileProperties", "Accessed:"),
                      ValueLabel(TimeText(file.lastRead()), pDialog));
        pForm->addRow(QCoreApplication::translate("FileProperties", "Owner:"), ValueLabel(file.owner(), pDialog));
    } else {
        pForm->addRow(QString(),
                      ValueLabel(QCoreApplication::translate("FileProperties", "The file does not exist."), pDialog));
    }

    // The Close button emits rejected, and close() then deletes the dialog through
    // WA_DeleteOnClose.
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Close, pDialog);
    QObject::connect(pButtons, &QDialogButtonBox::rejected, pDialog, &QDialog::close);

    auto* pLayout = new QVBoxLayout(pDialog);
    pLayout->addLayout(pForm);
    pLayout->addWidget(pButtons);
    pDialog->show();
    return pDialog;
}

void ShowFileProperties(const QString& strPath, QWidget* pOwner)
{
    // Without a session bus there is no file manager to ask, so the program's own window opens at
    // once.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        ShowOwnPropertiesDialog(strPath, pOwner);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItemProperties"));
    // ShowItemProperties takes a list of file URLs and a startup id, which is left empty here.
    call << QStringList{QUrl::fromLocalFile(strPath).toString()} << QString();

    // The call is asynchronous so the window keeps working while the bus starts a file manager.
    // The watcher is parented to pOwner, so it goes with the owner; with a null owner, only the
    // lambda below deletes it.
    auto* pWatcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kFileManagerTimeoutMs), pOwner);
    // This becomes null if the owner is destroyed before the reply, so the fallback never gets a
    // dangling parent.
    QPointer<QWidget> pSafeOwner(pOwner);
    QObject::connect(pWatcher, &QDBusPendingCallWatcher::finished, pWatcher,
                     [strPath, pSafeOwner](QDBusPendingCallWatcher* pFinished) {
                         // Only an error or a timeout leads to the fallback; a good reply means
                         // the file manager shows its own window. With the owner gone, nothing is
                         // shown.
                         if (pFinished->isError() && pSafeOwner)
                             ShowOwnPropertiesDialog(strPath, pSafeOwner);
                         // The watcher is deleted later because it is still emitting finished
                         // while this runs.
                         pFinished->deleteLater();
                     });
}
