// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/qt/DialogTemplate.h"

// The program's dialog template with that id, or nullptr.
const DialogTemplate* FindDialogTemplate(int nId);
