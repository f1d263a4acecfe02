// SPDX-License-Identifier: GPL-3.0-or-later
// The title-bar buttons each dialog asks the window manager for, as the X
// server holds them: only those its template asks for. Window managers differ
// in what they read: some take the buttons from the functions, others (such
// as Openbox) from the decorations, so both must agree.
#include <QGuiApplication>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <xcb/xcb.h>

#include "platform/qt/MotifWmHints.h"
#include "platform/qt/TemplateDialog.h"
#include "resources/Resource.h"
#include "tests/support_qt/QtTestApp.h"
#include "ui/AboutDlg.h"

namespace {

xcb_connection_t* Connection()
{
    auto* pX11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return pX11 ? pX11->connection() : nullptr;
}

// The window's hints; none stored reads as no flags (the window manager's defaults).
MotifWmHints ReadMotifHints(const QWidget& window)
{
    xcb_connection_t* pConnection = Connection();
    const char* const pszName = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* pAtom = xcb_intern_atom_reply(
        pConnection, xcb_intern_atom(pConnection, 1, static_cast<uint16_t>(std::strlen(pszName)), pszName), nullptr);
    MotifWmHints hints;
    if (!pAtom)
        return hints;
    xcb_get_property_reply_t* pReply =
        xcb_get_property_reply(pConnection,
                               xcb_get_property(pConnection, 0, static_cast<xcb_window_t>(window.internalWinId()),
                                                pAtom->atom, XCB_ATOM_ANY, 0, 5),
                               nullptr);
    if (pReply && pReply->format == 32 && xcb_get_property_value_length(pReply) >= 12) {
        const auto* pValues = static_cast<const uint32_t*>(xcb_get_property_value(pReply));
        hints.flags = pValues[0];
        hints.functions = pValues[1];
        hints.decorations = pValues[2];
    }
    std::free(pReply);
    std::free(pAtom);
    return hints;
}

// Whether a set allows a bit; a set whose flag is missing leaves everything
// to the window manager, which then allows it.
bool Allows(uint32_t nFlags, uint32_t nFlag, uint32_t nSet, uint32_t nBit)
{
    if (!(nFlags & nFlag))
        return true;
    const bool bAllBut = (nSet & 1u) != 0;
    return bAllBut != ((nSet & nBit) != 0);
}

TEST(WindowManagerHints, DialogsOfferOnlyTheTitleBarButtonsTheyAskFor)
{
    TestApplication();
    ASSERT_EQ(QGuiApplication::platformName().toStdString(), "xcb") << "needs Qt's X11 platform and an X server";
    ASSERT_NE(Connection(), nullptr);

    struct Case
    {
        const char* pszName;
        std::function<std::unique_ptr<QWidget>()> make;
        bool bMinimize, bMaximize, bClose;
    };
    const auto fromTemplate = [](int nId) { return [nId] { return std::make_unique<CTemplateDialog>(nId); }; };
    const Case cases[] = {
        {"main window", fromTemplate(IDD_MAIN), true, true, true},
        {"progress window", fromTemplate(IDD_PROGRESS), true, true, true},
        {"Options", fromTemplate(IDD_OPTIONS), false, false, true},
        {"wait window", fromTemplate(IDD_PROCESSING), false, false, true},
        // Its close is disabled: no button at all.
        {"About box", [] { return std::make_unique<CAboutDlg>(); }, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        const std::unique_ptr<QWidget> pWindow = c.make();
        pWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
        const MotifWmHints h = ReadMotifHints(*pWindow);
        EXPECT_EQ(Allows(h.flags, kMwmHintsFunctions, h.functions, kMwmFuncMinimize), c.bMinimize);
        EXPECT_EQ(Allows(h.flags, kMwmHintsFunctions, h.functions, kMwmFuncMaximize), c.bMaximize);
        EXPECT_EQ(Allows(h.flags, kMwmHintsFunctions, h.functions, kMwmFuncClose), c.bClose);
        EXPECT_EQ(Allows(h.flags, kMwmHintsDecorations, h.decorations, kMwmDecorMinimize), c.bMinimize);
        EXPECT_EQ(Allows(h.flags, kMwmHintsDecorations, h.decorations, kMwmDecorMaximize), c.bMaximize);
    }
}

}  // namespace
