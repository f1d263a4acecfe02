// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/ResourceModule.h"

namespace {

// Set on the user-interface thread before any window exists, read-only after.
ResourceModule g_module;

}  // namespace

void InstallResourceModule(const ResourceModule& module)
{
    // The whole struct is copied, so a later install replaces all four lookups, and any null
    // pointer in it makes that lookup find nothing.
    g_module = module;
}

const DialogTemplate* FindDialogResource(int nId)
{
    // Every lookup checks its pointer first, so nothing is found before a module is installed.
    return g_module.pfnFindDialog ? g_module.pfnFindDialog(nId) : nullptr;
}

const MenuTemplate* FindMenuResource(int nId)
{
    return g_module.pfnFindMenu ? g_module.pfnFindMenu(nId) : nullptr;
}

const AcceleratorTable* FindAcceleratorResource(int nId)
{
    return g_module.pfnFindAccelerators ? g_module.pfnFindAccelerators(nId) : nullptr;
}

std::string_view FindIconResource(int nId)
{
    // An empty view is what LoadIconResource treats as an unknown icon.
    return g_module.pfnFindIconSvg ? g_module.pfnFindIconSvg(nId) : std::string_view();
}
