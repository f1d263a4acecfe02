// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/MenuBuilder.h"

#include "platform/qt/ResourceModule.h"
#include "platform/qt/ResourceText.h"

QMenu* CreatePopupMenu(int nMenuId, int nPopup, QWidget* pParent)
{
    const MenuTemplate* pMenu = FindMenuResource(nMenuId);
    // This rejects an unknown menu and any popup index outside the span, including negative ones,
    // before the span is indexed.
    if (!pMenu || nPopup < 0 || static_cast<size_t>(nPopup) >= pMenu->popups.size())
        return nullptr;
    // The parent owns the menu and deletes it with itself unless the caller deletes it sooner.
    auto* pQMenu = new QMenu(pParent);
    for (const MenuItem& item : pMenu->popups[nPopup].items) {
        // Command 0 marks a separator, which is why CommandOf can use 0 to mean no command.
        if (item.nCommand == 0) {
            pQMenu->addSeparator();
            continue;
        }
        QAction* pAction = pQMenu->addAction(ResourceText(item.pszText));
        pAction->setData(item.nCommand);
        if (item.bDefault) {
            QFont font = pAction->font();
            font.setBold(true);
            pAction->setFont(font);
            pQMenu->setDefaultAction(pAction);
        }
    }
    return pQMenu;
}

int CommandOf(const QAction* pAction)
{
    // QMenu::exec returns a null action when the menu is dismissed, and that gives 0 here.
    return pAction ? pAction->data().toInt() : 0;
}
