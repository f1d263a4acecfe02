// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AccessibleRoles.h"

#include <QAccessibleWidget>

#include "ui/MainWindow.h"

namespace {

// Returning nullptr for anything but the main window leaves every other object to the factories Qt
// tries next.
QAccessibleInterface* MainWindowAccessible(const QString&, QObject* pObject)
{
    if (auto* pWindow = qobject_cast<CVESKDlg*>(pObject))
        return new QAccessibleWidget(pWindow, QAccessible::Window);
    return nullptr;
}

}  // namespace

void InstallMainWindowRole()
{
    // A function-local static runs its initialiser once, so only the first call installs the
    // factory.
    static const bool s_bInstalled = [] {
        QAccessible::installFactory(MainWindowAccessible);
        return true;
    }();
    (void)s_bInstalled;
}
