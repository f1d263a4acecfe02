// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>
#include <string>

// Texts of the core that a window shows (column titles, cell and status texts,
// window titles, message boxes) pass through here, so the windowed program can
// show them in the user's language. kestrune-batch installs no translator and
// stays English, as does the conversion log. Contexts and texts are literals:
// lupdate collects CoreText as translate and CORE_TEXT_NOOP as
// QT_TRANSLATE_NOOP (the build passes both aliases).

// Marks a text kept in English in a table; whoever shows it translates it.
#define CORE_TEXT_NOOP(context, text) text

using CoreTextTranslator = std::function<std::string(const char* pszContext, const char* pszSource)>;

// Installs the translator; an empty one restores the English texts.
void SetCoreTextTranslator(CoreTextTranslator fnTranslator);

// The translation of pszSource, or pszSource itself. A translation whose
// printf conversions differ from the source's is ignored, so a faulty
// catalogue can never break formatting. The text stays valid for the life of
// the process. Safe from any thread.
const char* CoreText(const char* pszContext, const char* pszSource) __attribute__((format_arg(2)));

// Whether two printf formats take the same arguments: the same conversions in
// the same order ("%%" aside).
bool SameConversions(const char* pszFormat, const char* pszOther);
