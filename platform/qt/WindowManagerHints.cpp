#include "platform/qt/WindowManagerHints.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

// The _MOTIF_WM_HINTS property, as window managers read it.
struct MotifWmHints
{
    uint32_t flags;
    uint32_t functions;
    uint32_t decorations;
    int32_t inputMode;
    uint32_t status;
};

constexpr uint32_t kHintsFunctions = 1u << 0;
constexpr uint32_t kHintsDecorations = 1u << 1;
constexpr uint32_t kFuncResize = 1u << 1;
constexpr uint32_t kFuncMove = 1u << 2;
constexpr uint32_t kDecorBorder = 1u << 1;
constexpr uint32_t kDecorResizeHandle = 1u << 2;
constexpr uint32_t kDecorTitle = 1u << 3;
constexpr uint32_t kDecorMenu = 1u << 4;

constexpr Qt::WindowFlags kButtonHints =
    Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;

xcb_atom_t InternAtom(xcb_connection_t* pConnection, const char* pszName)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(pConnection, 0, static_cast<uint16_t>(std::strlen(pszName)), pszName);
    xcb_intern_atom_reply_t* pReply = xcb_intern_atom_reply(pConnection, cookie, nullptr);
    const xcb_atom_t atom = pReply ? pReply->atom : XCB_ATOM_NONE;
    std::free(pReply);
    return atom;
}

}  // namespace

void HintTitleBarWithoutButtons(QWidget& window)
{
    const Qt::WindowFlags flags = window.windowFlags();
    if ((flags & kButtonHints) || (flags & Qt::FramelessWindowHint) || !(flags & Qt::WindowTitleHint))
        return;
    auto* pX11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    const WId nWindow = window.internalWinId();
    if (!pX11 || !nWindow)
        return;
    xcb_connection_t* pConnection = pX11->connection();
    const xcb_atom_t atom = InternAtom(pConnection, "_MOTIF_WM_HINTS");
    if (atom == XCB_ATOM_NONE)
        return;

    const bool bResizable = window.minimumSize() != window.maximumSize();
    MotifWmHints hints{};
    hints.flags = kHintsFunctions | kHintsDecorations;
    hints.functions = kFuncMove | (bResizable ? kFuncResize : 0);
    hints.decorations = kDecorBorder | kDecorTitle | (bResizable ? kDecorResizeHandle : 0) |
                        ((flags & Qt::WindowSystemMenuHint) ? kDecorMenu : 0);
    xcb_change_property(pConnection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(nWindow), atom, atom, 32,
                        sizeof(hints) / sizeof(uint32_t), &hints);
    xcb_flush(pConnection);
}
