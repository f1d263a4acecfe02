// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

// How many threads one file's encoding may use. 0, the default, means
// every CPU the process may run on, which is what the window gives each
// file; kestrune-batch's workers get their share of its -j budget. Safe to
// call from a signal handler.
void SetEncoderThreads(uint32_t nThreads);

// The count in force for the next file, at least 1.
uint32_t EncoderThreads();
