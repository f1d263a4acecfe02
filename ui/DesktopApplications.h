// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// Whether the desktop has an application that opens the file: its type's
// default application, or one associated with the type (or with an alias or
// a type it derives from), as the desktop's MIME associations say: the
// mimeapps.list files and the types the installed applications' desktop
// entries declare. Entries that are hidden or whose program is missing do
// not count. The file opener itself (xdg-open) only reports that it started.
bool HasApplicationToOpen(const QString& strPath);

// Opens the file or folder with the desktop's application for it, or says
// that there is none.
void OpenWithDesktopApplication(const QString& strPath);
