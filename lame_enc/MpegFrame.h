// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

// The length of the MPEG-1, 2 or 2.5 Layer III frame whose 4-byte header
// starts at pHeader; 0 when those bytes are no such header.
uint32_t Layer3FrameBytes(const uint8_t* pHeader);
