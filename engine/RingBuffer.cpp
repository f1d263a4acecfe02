// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/RingBuffer.h"

SampleRing* g_pDecodedRing = nullptr;
SampleRing* g_pProcessedRing = nullptr;
