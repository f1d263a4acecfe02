// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/SampleRingScope.h"

CSampleRingScope::CSampleRingScope(uint32_t nCapacity)
    : m_pDecoded(std::make_unique<SampleRing>(nCapacity)), m_pProcessed(std::make_unique<SampleRing>(nCapacity))
{
    g_pDecodedRing = m_pDecoded.get();
    g_pProcessedRing = m_pProcessed.get();
}

CSampleRingScope::~CSampleRingScope()
{
    g_pDecodedRing = nullptr;
    g_pProcessedRing = nullptr;
}
