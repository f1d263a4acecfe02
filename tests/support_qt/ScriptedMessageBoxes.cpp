// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support_qt/ScriptedMessageBoxes.h"

#include <QCoreApplication>
#include <QThread>

#include "platform/qt/QtMessageBox.h"

CScriptedMessageBoxes::CScriptedMessageBoxes()
{
    // The handler that was installed before is kept for the destructor; the lambda captures this,
    // so the object must outlive every box raised while it is installed.
    m_fnPrevious = InstallQtMessageBoxes([this](const QString& strText, const QString& strCaption, unsigned nType) {
        // The thread is noted before the lock is taken; without an application every box counts as
        // off the user-interface thread.
        const bool bOnUiThread =
            QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
        std::lock_guard lock(m_mutex);
        m_asked.push_back({strText.toStdString(), strCaption.toStdString(), nType, bOnUiThread});
        if (m_answers.empty()) {
            // The low four bits of the type pick the button set: Yes/No and Yes/No/Cancel default
            // to IDYES, every other set to IDOK.
            const unsigned nButtons = nType & 0xF;
            return (nButtons == MB_YESNO || nButtons == MB_YESNOCANCEL) ? int(IDYES) : int(IDOK);
        }
        const int nAnswer = m_answers.front();
        m_answers.pop_front();
        return nAnswer;
    });
}

CScriptedMessageBoxes::~CScriptedMessageBoxes()
{
    SetMessageBoxHandler(std::move(m_fnPrevious));
}

void CScriptedMessageBoxes::PushAnswer(int nAnswer)
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back(nAnswer);
}

std::vector<CScriptedMessageBoxes::Box> CScriptedMessageBoxes::Asked() const
{
    std::lock_guard lock(m_mutex);
    // Returns a copy made under the lock, so the caller can read it while boxes keep arriving.
    return m_asked;
}
