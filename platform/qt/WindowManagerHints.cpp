// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/WindowManagerHints.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

#include "platform/qt/MotifWmHints.h"

namespace {

// Any one of these flags means the window asks for a button, and then Qt's own hints are left
// alone.
constexpr Qt::WindowFlags kButtonHints =
    Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;

// Gets the atom for pszName, creating it if it does not exist yet (only_if_exists is 0); gives
// XCB_ATOM_NONE when the server sends no reply.
xcb_atom_t InternAtom(xcb_connection_t* pConnection, const char* pszName)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(pConnection, 0, static_cast<uint16_t>(std::strlen(pszName)), pszName);
    xcb_intern_atom_reply_t* pReply = xcb_intern_atom_reply(pConnection, cookie, nullptr);
    const xcb_atom_t atom = pReply ? pReply->atom : XCB_ATOM_NONE;
    // xcb allocates the reply and the caller must free it; freeing a null pointer does nothing.
    std::free(pReply);
    return atom;
}

}  // namespace

void HintTitleBarWithoutButtons(QWidget& window)
{
    const Qt::WindowFlags flags = window.windowFlags();
    // A frameless or titleless window has no title bar to describe.
    if ((flags & kButtonHints) || (flags & Qt::FramelessWindowHint) || !(flags & Qt::WindowTitleHint))
        return;
    // Other platforms may offer the X11 interface too (offscreen does, with
    // no connection): only Qt's own X11 platform has the window on a server.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* pX11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* pConnection = pX11 ? pX11->connection() : nullptr;
    const WId nWindow = window.internalWinId();
    if (!pConnection || !nWindow)
        return;
    const xcb_atom_t atom = InternAtom(pConnection, "_MOTIF_WM_HINTS");
    if (atom == XCB_ATOM_NONE)
        return;

    // Equal minimum and maximum sizes, as in a fixed dialog, mean the size cannot change, so
    // neither the resize function nor the handle is offered.
    const bool bResizable = window.minimumSize() != window.maximumSize();
    MotifWmHints hints;
    hints.flags = kMwmHintsFunctions | kMwmHintsDecorations;
    hints.functions = kMwmFuncMove | (bResizable ? kMwmFuncResize : 0);
    hints.decorations = kMwmDecorBorder | kMwmDecorTitle | (bResizable ? kMwmDecorResizeHandle : 0) |
                        ((flags & Qt::WindowSystemMenuHint) ? kMwmDecorMenu : 0);
    // The length counts 32-bit items to match format 32; the property and its type are both the
    // hints atom.
    xcb_change_property(pConnection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(nWindow), atom, atom, 32,
                        sizeof(hints) / sizeof(uint32_t), &hints);
    // Sends the request at once, so that it reaches the server before the window is mapped.
    xcb_flush(pConnection);
}
