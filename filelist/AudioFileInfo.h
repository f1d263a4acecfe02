// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "platform/CoreText.h"

// What the probe learnt about one list entry.
struct AudioFileInfo
{
    // The file cannot be converted; its row is drawn as unusable.
    int32_t invalid = 0;
    uint8_t typeCode = 0;
    uint32_t sampleRate = 0;
    uint32_t channels = 0;
    uint32_t bitsPerSample = 0;
    // Total samples per channel times channels.
    uint64_t interleavedSamples = 0;
    double sizeMB = 0.0;
    double durationSeconds = 0.0;
};

// Upper-case extension -> source type code ("FLAC" -> 1); only read while
// files are probed.
using SourceTypeTable = std::map<std::string, uint8_t>;
extern SourceTypeTable g_sourceTypeTable;

// The file list's columns, always in this order.
enum FileListColumn : int
{
    COLUMN_NAME = 0,
    COLUMN_PATH,
    COLUMN_TYPE,
    COLUMN_SIZE,
    COLUMN_MODIFIED,
    COLUMN_DURATION,
    COLUMN_FREQUENCY,
    COLUMN_CHANNEL,
    kFileListColumnCount
};

inline constexpr std::array<const char*, kFileListColumnCount> kFileListColumnTitles = {
    CORE_TEXT_NOOP("Kestrune::FileList", "Name"),          CORE_TEXT_NOOP("Kestrune::FileList", "Path"),
    CORE_TEXT_NOOP("Kestrune::FileList", "Type"),          CORE_TEXT_NOOP("Kestrune::FileList", "Size(MB)"),
    CORE_TEXT_NOOP("Kestrune::FileList", "Last Modified"), CORE_TEXT_NOOP("Kestrune::FileList", "Duration"),
    CORE_TEXT_NOOP("Kestrune::FileList", "Frequency"),     CORE_TEXT_NOOP("Kestrune::FileList", "Channel")};

// The cell texts of one row. The full path of an entry is always
// texts[COLUMN_PATH] + texts[COLUMN_NAME].
struct FileRowTexts
{
    std::array<std::string, kFileListColumnCount> texts;
    // The Type cell says "Unknown" and is drawn in red.
    bool typeInRed = false;
    // Why an invalid file cannot be converted, in words; empty for a valid one.
    std::string invalidReason;
};
