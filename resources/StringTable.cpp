// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/StringTable.h"

#include <QtGlobal>
#include <utility>

#include "resources/Resource.h"

namespace {

constexpr std::pair<int, std::string_view> kStrings[] = {
    {IDS_ABOUTBOX, QT_TRANSLATE_NOOP("Resources", "&About")},
    {ID_ADD_FILES, QT_TRANSLATE_NOOP("Resources", "Add audio files to the current file list")},
    {ID_CONVERT_ALL, QT_TRANSLATE_NOOP("Resources", "Convert the files in the list")},
    {ID_OPTIONS, QT_TRANSLATE_NOOP("Resources", "Open the option dialog")},
    {ID_ABOUT, QT_TRANSLATE_NOOP("Resources", "About Kestrune")},
};

}  // namespace

std::string_view LoadResString(int nId)
{
    for (const auto& [nStringId, strText] : kStrings)
        if (nStringId == nId)
            return strText;
    return {};
}
