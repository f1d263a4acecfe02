// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Where the fields of an Info/Xing tag frame with LAME's extension lie,
// as offsets into the frame.
struct InfoTagLayout
{
    uint32_t flags = 0;  // which optional Xing fields are present
    size_t framesField = 0;
    size_t bytesField = 0;
    size_t toc = 0;
    size_t lame = 0;  // the extension, starting with the encoder's name

    static constexpr uint32_t kHasFrames = 1;
    static constexpr uint32_t kHasBytes = 2;
    static constexpr uint32_t kHasToc = 4;
    static constexpr uint32_t kHasScale = 8;
    static constexpr size_t kTocEntries = 100;
    static constexpr size_t kLameBytes = 36;

    // Offsets in the extension.
    static constexpr size_t kPeakField = 11;
    static constexpr size_t kRadioGainField = 15;
    static constexpr size_t kDelayPaddingField = 21;  // 12 bits each
    static constexpr size_t kMusicBytesField = 28;
    static constexpr size_t kMusicCrcField = 32;
    static constexpr size_t kTagCrcField = 34;
};

// Nothing when the frame holds no tag of the layout LAME writes.
std::optional<InfoTagLayout> FindInfoTagLayout(const std::vector<uint8_t>& tagFrame);

// The tag's fields are big-endian.
void WriteBigEndian(uint8_t* pField, uint64_t nValue, int nBytes);

// The extension's last field: the CRC of the frame up to it, which
// readers check before they trust any other field.
void UpdateTagCrc(std::vector<uint8_t>& tagFrame, const InfoTagLayout& layout);
