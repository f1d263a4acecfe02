// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ConversionTask.h"

CConversionTask* g_pCurrentTask = nullptr;

float CConversionTask::SamplesToSeconds(uint64_t nSamples) const
{
    // nSamples counts every channel, so 88200 stereo samples at 44100 Hz give 1 second.
    return static_cast<float>(static_cast<double>(nSamples) / (static_cast<double>(m_nOutChannels) * m_nOutRate));
}
