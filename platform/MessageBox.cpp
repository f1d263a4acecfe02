// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MessageBox.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex g_handlerMutex;
MessageBoxHandler g_fnHandler;

int DefaultAnswer(unsigned nType)
{
    // The low four bits hold the button set and icon bits are ignored: MB_YESNO | MB_ICONQUESTION
    // is 0x24, masked to 0x4, giving IDYES.
    switch (nType & 0xF) {
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDYES;
    default: return IDOK;
    }
}
}  // namespace

int ShowMessageBox(const std::string& strText, const std::string& strCaption, unsigned nType)
{
    MessageBoxHandler fnHandler;
    {
        std::lock_guard lock(g_handlerMutex);
        // The handler is copied under the lock and called after it is released, so a handler can
        // show another box or replace itself without a deadlock.
        fnHandler = g_fnHandler;
    }
    if (fnHandler)
        return fnHandler(strText, strCaption, nType);
    std::fprintf(stderr, "%s: %s\n", strCaption.c_str(), strText.c_str());
    return DefaultAnswer(nType);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler fnHandler)
{
    std::lock_guard lock(g_handlerMutex);
    // After the swap, the parameter holds the previous handler, which is returned.
    std::swap(g_fnHandler, fnHandler);
    return fnHandler;
}
