// SPDX-License-Identifier: GPL-3.0-or-later
// Cue sheets as they come from disk, in any encoding: decoded, read and cut
// into tracks of an image. The tracks must cover the image without a gap.
#include <cstdlib>
#include <string>

#include "cue/AlbumTracks.h"
#include "cue/CueText.h"

namespace {

// Every track has samples, starts where the one before ends, and the file's
// tracks end where the image does.
void CheckSpans(const std::vector<TrackSpan>& tracks, uint64_t nTotal)
{
    uint64_t nNext = 0;
    for (const TrackSpan& track : tracks) {
        if (track.firstSample != nNext || track.endSample <= track.firstSample)
            std::abort();
        nNext = track.endSample;
    }
    if (!tracks.empty() && nNext != nTotal)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string strBytes(reinterpret_cast<const char*>(pData), nSize);
    std::string strReason;
    // The guess, and a character set named by the user that not every byte fits.
    for (const char* pszCharset : {"", "SHIFT_JIS"}) {
        const std::optional<std::string> text = CueTextToUtf8(strBytes, pszCharset, strReason);
        if (!text)
            continue;
        const std::optional<CueSheet> sheet = ParseCueSheet(*text, strReason);
        if (!sheet)
            continue;
        for (const uint32_t nRate : {44100u, 8u}) {
            const ImageFacts image{nRate, static_cast<uint64_t>(nRate) * 600, {{"COMMENT", "x"}}};
            for (const CueFile& file : sheet->files)
                if (const auto tracks = SplitImage(*sheet, file, image, strReason))
                    CheckSpans(*tracks, image.totalSamples);
        }
    }
    return 0;
}
