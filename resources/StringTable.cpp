// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/StringTable.h"

#include <QtGlobal>
#include <utility>

#include "resources/Resource.h"

namespace {

// Keys mix command ids, Options control ids and IDS_ABOUTBOX. Because the first match wins, they
// must stay distinct: 101, 1150 to 1155 and the 32xxx commands do not overlap. The table keeps the
// source text, and translation happens at display time under the context Resources. A \n splits a
// tooltip into lines, and & marks the mnemonic letter of a menu text.
constexpr std::pair<int, std::string_view> kStrings[] = {
    {IDS_ABOUTBOX, QT_TRANSLATE_NOOP("Resources", "&About")},
    {ID_ADD_FILES, QT_TRANSLATE_NOOP("Resources", "Add audio files to the current file list")},
    {ID_CONVERT_ALL, QT_TRANSLATE_NOOP("Resources", "Convert the files in the list")},
    {ID_OPTIONS, QT_TRANSLATE_NOOP("Resources", "Open the option dialog")},
    {ID_ABOUT, QT_TRANSLATE_NOOP("Resources", "About Kestrune")},
    // Options dialog.
    {IDC_BITRATE_MODE,
     QT_TRANSLATE_NOOP("Resources",
                       "Constant: every second of sound gets the bitrate chosen under Bits per Second.\n"
                       "Variable (VBR): the encoder spends bits where the sound needs them, for the quality "
                       "chosen below; files are smaller for the same quality.")},
    {IDC_VBR_QUALITY, QT_TRANSLATE_NOOP("Resources", "V0 gives the best sound and the largest files, V9 the smallest.\n"
                                                     "V2, about 190 kbit/s, is transparent for most music.")},
    {IDC_ENCODER_QUALITY,
     QT_TRANSLATE_NOOP(
         "Resources",
         "How hard the encoder works: 0 is the best and slowest, 9 the fastest.\n"
         "At 2 a constant-bitrate file takes about five times as long as at 9, a VBR file less than twice.")},
    {IDC_SPEECH_FILTER,
     QT_TRANSLATE_NOOP("Resources", "For speech: removes everything below 100 Hz and above 7 kHz and keeps 10 bits of "
                                    "every sample.\nTurn it off for music.")},
    {IDC_SPLIT_IMAGES,
     QT_TRANSLATE_NOOP("Resources", "A FLAC file holding a whole album with its cue sheet becomes one MP3 per track.")},
    {IDC_REPLAY_GAIN,
     QT_TRANSLATE_NOOP("Resources", "Measure each file's loudness and write ReplayGain tags, so that players can play "
                                    "every track at the same volume.")},
};

}  // namespace

// Linear search returning a view of a string literal, which stays valid for the program's
// lifetime. An id the table lacks gives an empty view.
std::string_view LoadResString(int nId)
{
    for (const auto& [nStringId, strText] : kStrings)
        if (nStringId == nId)
            return strText;
    return {};
}
