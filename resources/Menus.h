// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/qt/MenuTemplate.h"

// The program's menu or accelerator table with that id, or nullptr.
const MenuTemplate* FindMenuTemplate(int nId);
const AcceleratorTable* FindAcceleratorTable(int nId);
