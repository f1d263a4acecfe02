// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>

// The CRC-16 of LAME's tag (polynomial 0x8005, bits reflected, starting at
// 0), continued from nCrc over nBytes bytes.
uint16_t Crc16(const uint8_t* pData, size_t nBytes, uint16_t nCrc = 0);
