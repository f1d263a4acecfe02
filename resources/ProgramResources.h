#pragma once
#include "platform/qt/ResourceModule.h"

// The program's templates, menus, accelerators and icons, for
// InstallResourceModule.
ResourceModule ProgramResources();
