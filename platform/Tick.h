// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

// A 32-bit millisecond count from a steady clock; wraps like the tick count it
// stands in for, so differences are taken in unsigned 32-bit arithmetic.
uint32_t GetTickCount();

// Seconds from the tick count dwStart to dwNow, across a wrap too.
double SecondsSince(uint32_t dwStart, uint32_t dwNow = GetTickCount());

void SleepMs(uint32_t nMilliseconds);
