// SPDX-License-Identifier: GPL-3.0-or-later
#include "loudness/TrackLoudness.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

void TrackLoudness::Pool(const TrackLoudness& track)
{
    blocks.Merge(track.blocks);
    // Gated again from the merged histogram, since the relative gate depends on all the album's
    // blocks together and averaging the tracks' loudness would not match.
    loudness = blocks.GatedLoudness();
    peak = std::max(peak, track.peak);
}

// "<loudness> <peak>" then " <bin>:<count>" for every bin that holds blocks.
std::string TrackLoudnessToText(const TrackLoudness& track)
{
    char szNumber[64];
    // %.17g prints enough digits for a double to read back exactly; -infinity prints as -inf,
    // which strtod reads.
    std::snprintf(szNumber, sizeof(szNumber), "%.17g %.17g", track.loudness, track.peak);
    std::string strText = szNumber;
    for (int i = 0; i < CBlockHistogram::kBins; ++i)
        if (const uint32_t nCount = track.blocks.Count(i)) {
            std::snprintf(szNumber, sizeof(szNumber), " %d:%u", i, nCount);
            strText += szNumber;
        }
    return strText;
}

std::optional<TrackLoudness> TrackLoudnessFromText(const std::string& strText)
{
    TrackLoudness track;
    const char* pszText = strText.c_str();
    char* pEnd = nullptr;
    track.loudness = std::strtod(pszText, &pEnd);
    // Loudness may be -infinity (silence) but neither NaN nor +infinity, and must be followed
    // directly by a space.
    if (pEnd == pszText || *pEnd != ' ' || std::isnan(track.loudness) || track.loudness == INFINITY)
        return std::nullopt;
    pszText = pEnd;
    track.peak = std::strtod(pszText, &pEnd);
    // strtod skips the space before the peak; a negative or non-finite peak rejects the line.
    if (pEnd == pszText || !std::isfinite(track.peak) || track.peak < 0.0)
        return std::nullopt;
    pszText = pEnd;
    while (*pszText != '\0') {
        // Each entry must be one space and then a digit, so strtoul never sees a sign or extra
        // whitespace.
        if (*pszText != ' ' || !(pszText[1] >= '0' && pszText[1] <= '9'))
            return std::nullopt;
        // Reset once per entry; an out-of-range bin already fails the kBins check, and an
        // out-of-range count fails through errno.
        errno = 0;
        const unsigned long nBin = std::strtoul(pszText + 1, &pEnd, 10);
        if (*pEnd != ':' || nBin >= CBlockHistogram::kBins || !(pEnd[1] >= '0' && pEnd[1] <= '9'))
            return std::nullopt;
        pszText = pEnd + 1;
        const unsigned long nCount = std::strtoul(pszText, &pEnd, 10);
        // Where long is 64 bits, a count above UINT32_MAX parses without error, so it is checked
        // separately.
        if (errno != 0 || nCount > UINT32_MAX || (*pEnd != ' ' && *pEnd != '\0'))
            return std::nullopt;
        // A repeated bin replaces the earlier count rather than adding to it.
        track.blocks.SetCount(static_cast<int>(nBin), static_cast<uint32_t>(nCount));
        pszText = pEnd;
    }
    return track;
}
