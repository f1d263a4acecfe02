// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QLocale>
#include <QString>

// The program's translation for the locale and Qt's own (standard dialogs and
// buttons), installed on the application; the core's window texts
// (platform/CoreText.h) go through them too. A later call replaces the
// earlier one's; a locale without a translation leaves the English texts.
// Returns whether the program's own translation was found.
bool LoadTranslations(const QLocale& locale);

// Where the program's .qm files are: share/kestrune/translations beside the
// executable's bin/ folder, in the build tree and after installation alike.
QString TranslationsFolder();
