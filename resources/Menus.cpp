// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/Menus.h"

#include <QtGlobal>

#include "resources/Resource.h"

namespace {

// The text after the tab is the shortcut shown beside the item; for Convert Selected it matches
// the Shift+F3 accelerator below.
constexpr MenuItem kListContextItems[] = {
    {ID_CONVERT_SELECTED, QT_TRANSLATE_NOOP("Resources", "Convert Selected\tShift+F3"), true},
    {ID_FILE_OPEN, QT_TRANSLATE_NOOP("Resources", "Open"), false},
    {ID_PROPERTIES, QT_TRANSLATE_NOOP("Resources", "Properties"), false},
};

// A single popup, so index 0 is the one TrackPopupMenu can show.
constexpr MenuPopup kListContextPopups[] = {{kListContextItems}};

constexpr MenuTemplate kMenus[] = {
    {IDR_LIST_CONTEXT_MENU, kListContextPopups},
};

// Each key name maps to the command id that OnCommand receives when the key is pressed.
constexpr Accelerator kMainKeys[] = {
    {"F6", ID_ADD_FILES},        {"F3", ID_CONVERT_ALL}, {"Shift+F3", ID_CONVERT_SELECTED}, {"Ctrl+O", ID_OPTIONS},
    {"Del", ID_REMOVE_SELECTED}, {"F2", ID_RENAME},      {"Ctrl+A", ID_SELECT_ALL},
};

constexpr AcceleratorTable kAccelerators[] = {
    {IDR_MAIN_ACCELERATORS, kMainKeys},
};

}  // namespace

// Linear searches; the first matching id wins, and nullptr means none.
const MenuTemplate* FindMenuTemplate(int nId)
{
    for (const MenuTemplate& menu : kMenus)
        if (menu.nId == nId)
            return &menu;
    return nullptr;
}

const AcceleratorTable* FindAcceleratorTable(int nId)
{
    for (const AcceleratorTable& table : kAccelerators)
        if (table.nId == nId)
            return &table;
    return nullptr;
}
