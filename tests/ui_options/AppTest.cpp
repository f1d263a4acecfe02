// SPDX-License-Identifier: GPL-3.0-or-later
// The application object gives the main window its Options and About
// commands, each a modal dialog over the window.
#include <QPushButton>
#include <gtest/gtest.h>

#include "resources/Resource.h"
#include "settings/ConversionSettings.h"
#include "tests/support/TempHome.h"
#include "tests/support_qt/QtTestApp.h"
#include "tests/ui_options/ModalDriver.h"
#include "ui/AboutDlg.h"
#include "ui/App.h"
#include "ui/MainWindow.h"
#include "ui/Option.h"

namespace {

// Runs fnRun with pOwner, records the parent of the TDialog that appears and ends it with OK;
// returns nullptr when no such dialog was shown. The template keyword is needed because dlg has a
// dependent type.
template <class TDialog>
QWidget* OwnerOfDialogRunBy(const std::function<void(QWidget*)>& fnRun, QWidget* pOwner)
{
    QWidget* pShownOver = nullptr;
    WhenModalShown<TDialog>([&](TDialog& dlg) {
        pShownOver = dlg.parentWidget();
        dlg.template GetDlgItemAs<QPushButton>(IDC_OK)->click();
    });
    fnRun(pOwner);
    return pShownOver;
}

TEST(AppTest, MainWindowCommandsRunOptionsAndAboutOverIt)
{
    CTempHome home;
    TestApplication();
    g_settings = ConversionSettings{};
    g_settings.outputFolder = "/srv/music/";

    CVESKDlg dlg;
    // ConnectCommands must fill both command hooks before they are called below.
    CVESKApp::ConnectCommands(dlg);
    ASSERT_TRUE(dlg.m_fnRunOptions);
    ASSERT_TRUE(dlg.m_fnRunAbout);
    EXPECT_EQ(OwnerOfDialogRunBy<COption>(dlg.m_fnRunOptions, &dlg), &dlg);
    EXPECT_EQ(OwnerOfDialogRunBy<CAboutDlg>(dlg.m_fnRunAbout, &dlg), &dlg);
}

}  // namespace
