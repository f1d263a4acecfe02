// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

// The stored records are little-endian 32-bit values whatever the machine's order.
inline void PutUint32LE(uint8_t*& p, uint32_t nValue)
{
    for (int i = 0; i < 4; ++i)
        *p++ = static_cast<uint8_t>(nValue >> (8 * i));
}

inline uint32_t TakeUint32LE(const uint8_t*& p)
{
    uint32_t nValue = 0;
    for (int i = 0; i < 4; ++i)
        nValue |= static_cast<uint32_t>(*p++) << (8 * i);
    return nValue;
}
