// SPDX-License-Identifier: GPL-3.0-or-later
#include "lame_enc/Crc16.h"

#include <array>

namespace {

// Filled at compile time. Each entry is its index run through eight shifts of the reflected
// polynomial 0xA001, the bit-reversed form of 0x8005.
constexpr std::array<uint16_t, 256> MakeTable()
{
    std::array<uint16_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t nValue = n;
        for (int nBit = 0; nBit < 8; ++nBit)
            nValue = (nValue & 1) ? (nValue >> 1) ^ 0xA001 : nValue >> 1;
        table[n] = static_cast<uint16_t>(nValue);
    }
    return table;
}

constexpr std::array<uint16_t, 256> kTable = MakeTable();

}  // namespace

uint16_t Crc16(const uint8_t* pData, size_t nBytes, uint16_t nCrc)
{
    for (size_t i = 0; i < nBytes; ++i)
        nCrc = static_cast<uint16_t>((nCrc >> 8) ^ kTable[(nCrc ^ pData[i]) & 0xFF]);
    return nCrc;
}
