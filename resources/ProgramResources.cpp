// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/ProgramResources.h"

#include "resources/DialogTemplates.h"
#include "resources/Icons.h"
#include "resources/Menus.h"

// Bundles the four lookups; their results point into static tables that last the whole run.
ResourceModule ProgramResources()
{
    return {&FindDialogTemplate, &FindMenuTemplate, &FindAcceleratorTable, &FindIconSvg};
}
