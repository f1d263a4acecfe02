// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/ProgressText.h"

#include "platform/Format.h"

float CapPercent(float fPercent)
{
    // Only the top is capped; negative values pass through unchanged.
    return fPercent > 100.0f ? 100.0f : fPercent;
}

std::string FormatPercent(float fPercent)
{
    // Example: 100.4 prints "100.00%", and 5.5 prints " 5.50%" padded to five characters.
    return StringFormat("%5.2lf%%", static_cast<double>(CapPercent(fPercent)));
}

double SpeedRatio(double dAudioSeconds, double dWallSeconds)
{
    return dWallSeconds > 0.0 ? dAudioSeconds / dWallSeconds : 0.0;
}

std::string FormatSpeed(double dAudioSeconds, double dWallSeconds)
{
    return StringFormat(" %5.2fx", SpeedRatio(dAudioSeconds, dWallSeconds));
}

double RemainingSeconds(double dElapsedSeconds, float fPercent)
{
    const double dPercent = CapPercent(fPercent);
    // Example: 25% done after 60 s leaves 75 × 60 / 25 = 180 s; a percentage of 0 or below gives 0
    // instead of dividing.
    return dPercent > 0.0 ? (100.0 - dPercent) * dElapsedSeconds / dPercent : 0.0;
}

std::string FormatLogNumber(int nLine)
{
    return StringFormat("%03d", nLine);
}

std::string FormatLogTime(std::time_t tNow)
{
    std::tm local{};
    // When localtime_r fails, the fixed text stands in for all three fields.
    if (!::localtime_r(&tNow, &local))
        return "-1:-1:-1";
    return StringFormat("%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
}
