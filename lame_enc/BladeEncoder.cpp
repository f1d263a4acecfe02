// SPDX-License-Identifier: GPL-3.0-or-later
// The exported functions over libmp3lame.
#include "lame_enc/BladeEncoder.h"

#include <cmath>
#include <exception>
#include <memory>
#include <vector>

#include "lame_enc/EncoderSetup.h"
#include "lame_enc/InfoTagWriter.h"
#include "lame_enc/StreamTable.h"
#include "lame_enc/TrackGainTag.h"
#include "lame_enc/WholeStreamTag.h"

namespace {

// libmp3lame's bound for one call: 1.25 bytes per sample and channel plus
// 7200 bytes, which also covers the final flush.
uint32_t OutputBytesFor(int nFrameSize)
{
    // For a frame size of 1152 this is 1152 × 5 / 4 + 7200 = 1440 + 7200 = 8640 bytes.
    return static_cast<uint32_t>(nFrameSize) * 5 / 4 + 7200;
}

}  // namespace

extern "C" {

// The steps run in order: null checks, the record check, a libmp3lame handle, its setup, and then
// registration. Any return before Open releases the new state with pStream. The output pointers
// are written only on success.
uint32_t beInitStream(const EncoderConfig* pConfig, uint32_t* pnChunkSamples, uint32_t* pnOutputBytes,
                      EncoderStream* phStream, int32_t, int32_t, const char*, const char*, const char*, const char*,
                      const char*, const char*, const char*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)
{
    if (!pConfig || !pnChunkSamples || !pnOutputBytes || !phStream)
        return kEncoderBadArgument;
    EncoderSetup setup;
    if (const uint32_t nError = ReadEncoderConfig(*pConfig, setup); nError != kEncoderOk)
        return nError;

    auto pStream = std::make_unique<EncoderStreamState>();
    pStream->pLame.reset(lame_init());
    if (!pStream->pLame || !ApplyEncoderSetup(setup, *pConfig, pStream->pLame.get()))
        return kEncoderFailed;
    const int nFrameSize = lame_get_framesize(pStream->pLame.get());
    pStream->setup = setup;
    pStream->config = *pConfig;
    // The chunk counts samples over all channels: a frame size of 1152 in stereo gives 2304.
    pStream->chunkSamples = static_cast<uint32_t>(nFrameSize * setup.channels);
    pStream->outputBytes = OutputBytesFor(nFrameSize);

    // Copied before the move, because pStream is empty once the table owns the state.
    const uint32_t nChunkSamples = pStream->chunkSamples;
    const uint32_t nOutputBytes = pStream->outputBytes;
    const EncoderStream hStream = CStreamTable::Instance().Open(std::move(pStream));
    // Handle 0 means the table has no free slot.
    if (hStream == 0)
        return kEncoderNoMoreStreams;
    *pnChunkSamples = nChunkSamples;
    *pnOutputBytes = nOutputBytes;
    *phStream = hStream;
    return kEncoderOk;
}

uint32_t beEncodeChunkFloatS16NI(EncoderStream hStream, uint32_t nSamplesPerChannel, const float* pLeft,
                                 const float* pRight, uint8_t* pOutput, uint32_t* pnWritten)
{
    EncoderStreamState* pStream = CStreamTable::Instance().Find(hStream);
    if (!pStream)
        return kEncoderBadHandle;
    // The count limit is per channel: a chunk of 2304 in stereo allows at most 1152. A mono stream
    // needs no right channel.
    if (!pLeft || !pOutput || !pnWritten || (pStream->setup.channels == 2 && !pRight) ||
        nSamplesPerChannel > pStream->chunkSamples / static_cast<uint32_t>(pStream->setup.channels))
        return kEncoderBadArgument;
    // Once flushed, a stream takes no more chunks.
    if (pStream->flushed)
        return kEncoderFailed;
    // Set even if this encode fails; from then on beSetStreamThreads refuses the stream.
    pStream->started = true;
    // Once beSetStreamThreads has installed the split encoder, every chunk goes to it rather than
    // to the single libmp3lame handle.
    if (pStream->pSplit)
        return pStream->pSplit->Encode(pLeft, pRight, nSamplesPerChannel, pOutput, *pnWritten) ? kEncoderOk
                                                                                               : kEncoderFailed;
    const int nBytes =
        lame_encode_buffer_float(pStream->pLame.get(), pLeft, pStream->setup.channels == 2 ? pRight : pLeft,
                                 static_cast<int>(nSamplesPerChannel), pOutput, static_cast<int>(pStream->outputBytes));
    if (nBytes < 0)
        return kEncoderFailed;
    *pnWritten = static_cast<uint32_t>(nBytes);
    return kEncoderOk;
}

uint32_t beDeinitStream(EncoderStream hStream, uint8_t* pOutput, uint32_t* pnWritten)
{
    EncoderStreamState* pStream = CStreamTable::Instance().Find(hStream);
    if (!pStream)
        return kEncoderBadHandle;
    if (!pOutput || !pnWritten)
        return kEncoderBadArgument;
    if (pStream->flushed)
        return kEncoderFailed;
    // The split path marks the stream flushed before Finish, so a failed finish cannot be retried.
    // The single path marks it only after lame_encode_flush succeeds.
    if (pStream->pSplit) {
        pStream->flushed = true;
        if (!pStream->pSplit->Finish(pStream->pLame.get(), pOutput, *pnWritten, pStream->tagFrame))
            return kEncoderFailed;
    } else {
        const int nBytes = lame_encode_flush(pStream->pLame.get(), pOutput, static_cast<int>(pStream->outputBytes));
        if (nBytes < 0)
            return kEncoderFailed;
        pStream->flushed = true;
        // The tag frame is read after the flush and may come back empty; it is what beWriteInfoTag
        // and beWriteVBRHeader later write into the file.
        pStream->tagFrame = ReadTagFrame(pStream->pLame.get());
        *pnWritten = static_cast<uint32_t>(nBytes);
    }
    // A stream without a LAME extension has nowhere to keep the gain.
    if (pStream->trackGain && !pStream->tagFrame.empty())
        PatchTrackGain(pStream->tagFrame, pStream->trackGain->gainDb, pStream->trackGain->peak);
    return kEncoderOk;
}

uint32_t beGetStreamFormat(EncoderStream hStream, uint32_t* pnSampleRate, uint32_t* pnBitrate)
{
    EncoderStreamState* pStream = CStreamTable::Instance().Find(hStream);
    if (!pStream)
        return kEncoderBadHandle;
    if (!pnSampleRate || !pnBitrate)
        return kEncoderBadArgument;
    *pnSampleRate = static_cast<uint32_t>(lame_get_out_samplerate(pStream->pLame.get()));
    const bool bVbr = lame_get_VBR(pStream->pLame.get()) != vbr_off;
    *pnBitrate = bVbr ? 0 : static_cast<uint32_t>(lame_get_brate(pStream->pLame.get()));
    return kEncoderOk;
}

uint32_t beSetStreamThreads(EncoderStream hStream, uint32_t nThreads, uint32_t* pnOutputBytes)
{
    EncoderStreamState* pStream = CStreamTable::Instance().Find(hStream);
    if (!pStream)
        return kEncoderBadHandle;
    if (!pnOutputBytes)
        return kEncoderBadArgument;
    // Threads can be set only once, and only before the first chunk or flush; a stream that is
    // already split is refused.
    if (pStream->started || pStream->flushed || pStream->pSplit)
        return kEncoderFailed;
    // Blocks join on the frame grid of the input only when libmp3lame does
    // not resample (it does when it lowers the rate for the bitrate).
    lame_t pLame = pStream->pLame.get();
    // With nThreads 0 or 1, or when libmp3lame resamples, nothing changes and the current output
    // size is reported with kEncoderOk.
    if (nThreads > 1 && lame_get_out_samplerate(pLame) == lame_get_in_samplerate(pLame)) {
        try {
            pStream->pSplit = std::make_unique<CSplitEncoder>(
                pStream->setup, pStream->config, static_cast<uint32_t>(lame_get_framesize(pLame)), nThreads);
        } catch (const std::exception&) {
            // Out of threads or memory: the stream still encodes, as one.
            return kEncoderFailed;
        }
        // The split encoder's larger bound becomes the size reported to the caller.
        pStream->outputBytes = pStream->pSplit->OutputBytes();
    }
    *pnOutputBytes = pStream->outputBytes;
    return kEncoderOk;
}

uint32_t beSetTrackGain(EncoderStream hStream, float fGainDb, float fPeak)
{
    EncoderStreamState* pStream = CStreamTable::Instance().Find(hStream);
    if (!pStream)
        return kEncoderBadHandle;
    if (pStream->flushed)
        return kEncoderFailed;
    // NaN, infinities and a negative peak are refused. A later call replaces an earlier gain.
    if (!std::isfinite(fGainDb) || !std::isfinite(fPeak) || fPeak < 0.0f)
        return kEncoderBadArgument;
    pStream->trackGain = TrackGain{fGainDb, fPeak};
    return kEncoderOk;
}

uint32_t beCloseStream(EncoderStream hStream)
{
    // An unknown or already closed handle gives kEncoderBadHandle.
    return CStreamTable::Instance().Close(hStream) ? kEncoderOk : kEncoderBadHandle;
}

uint32_t beWriteVBRHeader(const char* pszPath)
{
    if (!pszPath)
        return kEncoderBadArgument;
    std::vector<uint8_t> tagFrame;
    // The table's last kept tag is used, with no handle; with none kept the result is
    // kEncoderNoTag.
    if (!CStreamTable::Instance().LastTag(tagFrame))
        return kEncoderNoTag;
    return WriteInfoTag(pszPath, tagFrame);
}

uint32_t beWriteInfoTag(EncoderStream hStream, const char* pszPath)
{
    if (!pszPath)
        return kEncoderBadArgument;
    std::vector<uint8_t> tagFrame;
    // TakeTag fetches the tag kept for this handle; per the header, the closed handle is spent
    // afterwards.
    if (!CStreamTable::Instance().TakeTag(hStream, tagFrame))
        return kEncoderNoTag;
    return WriteInfoTag(pszPath, tagFrame);
}

}  // extern "C"
