// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <string_view>

// The texts of dialog templates, menus and the string table are English source
// texts, marked in the tables with QT_TRANSLATE_NOOP in this context; windows
// show them translated.
inline constexpr char kResourceTextContext[] = "Resources";

// A resource table's text as the window shows it: translated, or the UTF-8
// source when there is no translation.
QString ResourceText(std::string_view text);
