#pragma once
#include "platform/qt/DialogTemplate.h"

// The program's dialog template with that id, or nullptr.
const DialogTemplate* FindDialogTemplate(int nId);
