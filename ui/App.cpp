// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/App.h"

#include <QApplication>
#include <cstdio>
#include <string>

#include "platform/FileSystem.h"
#include "platform/qt/Icons.h"
#include "platform/qt/ProfileStore.h"
#include "platform/qt/QtMessageBox.h"
#include "resources/Resource.h"
#include "ui/AboutDlg.h"
#include "ui/MainWindow.h"
#include "ui/Option.h"
#include "ui/SingleInstance.h"
#include "ui/TerminationSignal.h"

namespace {

// Name of the installed desktop entry, which gives the windows their icon
// and name in the desktop's task switcher.
constexpr char kDesktopFileName[] = "org.kestrune.Kestrune";

}  // namespace

bool CVESKApp::InitInstance()
{
    // Copies under other names keep apart: their own instance and profile.
    const std::string strAppName = ExecutableBaseName();
    CSingleInstance instance(QString::fromStdString(strAppName));
    const CSingleInstance::AcquireResult instanceLock = instance.Acquire();
    if (instanceLock == CSingleInstance::AcquireResult::HeldByAnother) {
        instance.ActivateRunningInstance();
        return false;
    }
    // Without a place for the lock the program still runs, only unguarded.
    if (instanceLock == CSingleInstance::AcquireResult::Unavailable)
        std::fprintf(stderr, "%s: warning: running without the single-instance check (%s)\n", strAppName.c_str(),
                     instance.UnavailableReason().toLocal8Bit().constData());

    QApplication::setApplicationName(QString::fromStdString(strAppName));
    QGuiApplication::setDesktopFileName(kDesktopFileName);
    QApplication::setWindowIcon(LoadIconResource(IDI_APP));
    InstallQtMessageBoxes();
    ProfileStore::SetProfileName(strAppName);

    CVESKDlg dlg;
    ConnectCommands(dlg);
    instance.Listen([&dlg] { BringWindowToFront(&dlg); });
    CTerminationSignal termination([&dlg] { dlg.OnTerminationSignal(); });
    dlg.DoModal();
    return false;
}

void CVESKApp::ConnectCommands(CVESKDlg& dlg)
{
    dlg.m_fnRunOptions = [](QWidget* pOwner) { COption(pOwner).DoModal(); };
    dlg.m_fnRunAbout = [](QWidget* pOwner) { CAboutDlg(pOwner).DoModal(); };
}
