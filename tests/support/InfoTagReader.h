// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Bytes an ID3v2 tag takes at the start of a file (header, body, footer); 0
// without one.
size_t Id3v2TagBytes(const std::vector<unsigned char>& bytes);

// The Info/Xing tag of an MP3 frame as stored, read from the frame's bytes,
// with the offsets of its optional fields; the tests' own reading, apart
// from the encoder's.
struct InfoTagFields
{
    std::string id;  // "Info" or "Xing"
    std::optional<uint32_t> frames;
    std::optional<uint32_t> bytes;
    std::optional<size_t> toc;  // offset of the 100-entry seek table in the frame
    std::optional<uint32_t> quality;
    std::optional<size_t> lame;  // offset of the LAME extension ("LAME...") in the frame
};

// Nothing when the frame at nFrame holds no such tag.
std::optional<InfoTagFields> ReadInfoTag(const std::vector<unsigned char>& bytes, size_t nFrame);
