// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/qt/ResourceModule.h"

// The program's templates, menus, accelerators and icons, for
// InstallResourceModule.
ResourceModule ProgramResources();
