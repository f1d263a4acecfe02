// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/DecodeWords.h"

#include <cerrno>
#include <cstring>

#include "platform/Format.h"

namespace {

// "m:ss", or "h:mm:ss" from an hour on.
std::string PositionText(double dSeconds)
{
    // Negative times count as zero, and the cast drops the fraction, so 83.9 seconds becomes 83
    // and shows as "1:23".
    const auto nSeconds = static_cast<unsigned long>(dSeconds > 0.0 ? dSeconds : 0.0);
    // From one hour on the hours get their own field, so 3725 seconds shows as "1:02:05".
    if (nSeconds >= 3600)
        return StringFormat("%lu:%02lu:%02lu", nSeconds / 3600, nSeconds / 60 % 60, nSeconds % 60);
    // Below an hour the minutes need no cap: 3599 seconds shows as "59:59".
    return StringFormat("%lu:%02lu", nSeconds / 60, nSeconds % 60);
}

}  // namespace

std::string DamageText(FLAC__StreamDecoderErrorStatus nStatus, double dSeconds)
{
    const char* pszWhat;
    switch (nStatus) {
    case FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC: pszWhat = "lost sync"; break;
    case FLAC__STREAM_DECODER_ERROR_STATUS_BAD_HEADER: pszWhat = "a bad frame header"; break;
    case FLAC__STREAM_DECODER_ERROR_STATUS_FRAME_CRC_MISMATCH: pszWhat = "a frame that fails its checksum"; break;
    case FLAC__STREAM_DECODER_ERROR_STATUS_UNPARSEABLE_STREAM: pszWhat = "data that cannot be decoded"; break;
    // Any status not named above, including any a newer libFLAC may add, still yields a sentence.
    default: pszWhat = "bad data"; break;
    }
    return StringFormat("The file is damaged: %s at %s.", pszWhat, PositionText(dSeconds).c_str());
}

std::string DecoderStopText(FLAC__StreamDecoderState nState, double dSeconds)
{
    const char* pszWhy;
    switch (nState) {
    case FLAC__STREAM_DECODER_ABORTED: pszWhy = "the conversion was stopped"; break;
    // The out-of-memory reason comes from the C library's own message for ENOMEM, not from a fixed
    // phrase.
    case FLAC__STREAM_DECODER_MEMORY_ALLOCATION_ERROR: pszWhy = std::strerror(ENOMEM); break;
    case FLAC__STREAM_DECODER_END_OF_STREAM: pszWhy = "the file ends unexpectedly"; break;
    case FLAC__STREAM_DECODER_SEARCH_FOR_METADATA:
    case FLAC__STREAM_DECODER_READ_METADATA:
    case FLAC__STREAM_DECODER_SEARCH_FOR_FRAME_SYNC:
    // The four states in which the decoder was still reading metadata or frames all read as
    // damage.
    case FLAC__STREAM_DECODER_READ_FRAME: pszWhy = "the file is damaged"; break;
    default: pszWhy = "the decoder failed"; break;
    }
    // Unlike DamageText, the position comes before the reason here.
    return StringFormat("Decoding stopped at %s: %s.", PositionText(dSeconds).c_str(), pszWhy);
}
