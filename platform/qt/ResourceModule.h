// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string_view>

#include "platform/qt/DialogTemplate.h"
#include "platform/qt/MenuTemplate.h"

// Where dialogs, menus, accelerators and icons are looked up by id. The
// program hands over its own tables once, before it builds the first window;
// until then every lookup finds nothing.
struct ResourceModule
{
    const DialogTemplate* (*pfnFindDialog)(int nId) = nullptr;
    const MenuTemplate* (*pfnFindMenu)(int nId) = nullptr;
    const AcceleratorTable* (*pfnFindAccelerators)(int nId) = nullptr;
    std::string_view (*pfnFindIconSvg)(int nId) = nullptr;  // SVG document, empty when none
};

void InstallResourceModule(const ResourceModule& module);

// The installed module's resource with that id; nullptr (or empty) when there
// is none.
const DialogTemplate* FindDialogResource(int nId);
const MenuTemplate* FindMenuResource(int nId);
const AcceleratorTable* FindAcceleratorResource(int nId);
std::string_view FindIconResource(int nId);
