// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace {

QMessageBox::Icon IconOf(unsigned nType)
{
    // Masking keeps only the icon bits, so the button bits cannot change the icon, and any
    // unlisted icon value shows no icon.
    switch (nType & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons ButtonsOf(unsigned nType)
{
    // The low four bits select the button set, and MB_OK or any unlisted value shows a single Ok.
    switch (nType & 0xF) {
    case MB_OKCANCEL: return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_YESNO: return QMessageBox::Yes | QMessageBox::No;
    case MB_YESNOCANCEL: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    default: return QMessageBox::Ok;
    }
}

int ResultOf(int nButton, unsigned nType)
{
    switch (nButton) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    // Any other value, such as the one from closing the box without a button, maps to IDNO for
    // Yes/No, which has no Cancel, and to IDCANCEL otherwise.
    default: return (nType & 0xF) == MB_YESNO ? IDNO : IDCANCEL;
    }
}

QWidget* ActiveWindow()
{
    // An open modal dialog takes precedence, so the box is parented to it and is not hidden behind
    // it.
    if (QWidget* pModal = QApplication::activeModalWidget())
        return pModal;
    return QApplication::activeWindow();
}

}  // namespace

int ShowQtMessageBox(const QString& strText, const QString& strCaption, unsigned nType)
{
    const QString strTitle = strCaption.isEmpty() ? QApplication::applicationName() : strCaption;
    QMessageBox box(IconOf(nType), strTitle, strText, ButtonsOf(nType), ActiveWindow());
    // Plain text shows characters such as '<' literally instead of letting Qt guess that the text
    // is rich text.
    box.setTextFormat(Qt::PlainText);
    return ResultOf(box.exec(), nType);
}

MessageBoxHandler InstallQtMessageBoxes(MessageBoxPresenter fnPresenter)
{
    if (!fnPresenter)
        fnPresenter = ShowQtMessageBox;
    return SetMessageBoxHandler(
        [fnPresenter](const std::string& strText, const std::string& strCaption, unsigned nType) {
            const QString qText = QString::fromStdString(strText);
            const QString qCaption = QString::fromStdString(strCaption);
            QCoreApplication* pApp = QCoreApplication::instance();
            // Without an application, or when already on its thread, the presenter is called
            // directly, because a blocking queued call to the caller's own thread would wait
            // forever.
            if (!pApp || QThread::currentThread() == pApp->thread())
                return fnPresenter(qText, qCaption, nType);
            // Stays IDCANCEL when the application goes before the box was shown.
            int nResult = IDCANCEL;
            // The lambda runs on the application's thread while this worker blocks until it
            // returns, which is why it may write nResult by reference.
            QMetaObject::invokeMethod(
                pApp, [&] { nResult = fnPresenter(qText, qCaption, nType); }, Qt::BlockingQueuedConnection);
            return nResult;
        });
}
