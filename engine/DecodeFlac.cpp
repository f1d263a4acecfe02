// SPDX-License-Identifier: GPL-3.0-or-later
#include <FLAC/stream_decoder.h>
#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

#include "engine/ConvRunState.h"
#include "engine/ConversionTask.h"
#include "engine/DecodeWords.h"
#include "platform/Tick.h"
#include "settings/ConversionSettings.h"

namespace {

// The frame header can describe one sample more per channel than STREAMINFO
// (65,536), and libFLAC delivers such blocks; a buffer of that size per
// channel takes every block without a size check per frame.
constexpr uint32_t kMaxBlockSamples = FLAC__MAX_BLOCK_SIZE + 1;

// The largest block must fit the ring, or the decoder would wait for room forever.
static_assert(kMaxBlockSamples * FLAC__MAX_CHANNELS < kSampleRingCapacity);

// What libFLAC's callbacks work on: the task, and the samples per channel
// decoded so far, to tell a whole file from one cut short.
struct DecodeContext
{
    CConversionTask& task;
    uint64_t nDecodedFrames = 0;
    // The samples per channel to deliver: a track's length, or no limit.
    uint64_t nWantedFrames = UINT64_MAX;
    // Fixed for the whole file.
    uint32_t nSampleMask = g_settings.speechFilter ? g_nSampleMask : kFullSampleMask;

    // How far into the audio decoding has come, for the log.
    double DecodedSeconds() const
    {
        return task.m_nInRate > 0 ? static_cast<double>(nDecodedFrames) / task.m_nInRate : 0.0;
    }
};

// Releases what one decoding call holds, on every way out of it.
class CDecodeResources
{
public:
    CDecodeResources(CConversionTask& task, FLAC__StreamDecoder* pDecoder) : m_task(task), m_pDecoder(pDecoder) {}
    ~CDecodeResources()
    {
        if (m_task.m_pSourceFile) {
            std::fclose(m_task.m_pSourceFile);
            m_task.m_pSourceFile = nullptr;
        }
        FLAC__stream_decoder_delete(m_pDecoder);
        delete[] m_task.m_pDecodeBuffer;
        m_task.m_pDecodeBuffer = nullptr;
    }
    CDecodeResources(const CDecodeResources&) = delete;
    CDecodeResources& operator=(const CDecodeResources&) = delete;

private:
    CConversionTask& m_task;
    FLAC__StreamDecoder* m_pDecoder;
};

FLAC__StreamDecoderReadStatus FlacReadCallback(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* pnBytes,
                                               void* pClientData) noexcept
{
    CConversionTask* pTask = &static_cast<DecodeContext*>(pClientData)->task;
    if (*pnBytes == 0)
        return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    *pnBytes = std::fread(buffer, 1, *pnBytes, pTask->m_pSourceFile);
    if (std::ferror(pTask->m_pSourceFile) || !g_pConvProg->IsRunning())
        return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    return *pnBytes == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

// The stage scales and interleaves by the task's format, so a frame of any
// other layout (a stream that changes mid-way, or a STREAMINFO that lies)
// would be mis-scaled or overrun the buffer.
bool FrameMatchesTask(const FLAC__FrameHeader& header, const CConversionTask& task)
{
    if (header.channels != static_cast<uint32_t>(task.m_nInChannels)) {
        g_pConvProg->StopWithError("Frame has %u channel(s), expected %d.", header.channels, task.m_nInChannels);
        return false;
    }
    if (header.bits_per_sample != task.m_nBitsPerSample) {
        g_pConvProg->StopWithError("Frame has %u bits per sample, expected %u.", header.bits_per_sample,
                                   static_cast<unsigned>(task.m_nBitsPerSample));
        return false;
    }
    return true;
}

FLAC__StreamDecoderWriteStatus FlacWriteCallback(const FLAC__StreamDecoder*, const FLAC__Frame* pFrame,
                                                 const FLAC__int32* const ppChannels[], void* pClientData) noexcept
{
    auto* pContext = static_cast<DecodeContext*>(pClientData);
    CConversionTask* pTask = &pContext->task;
    if (!g_pConvProg->IsRunning() || !FrameMatchesTask(pFrame->header, *pTask))
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;

    // A track ends inside a block: only its own samples go on.
    const uint32_t nBlock = static_cast<uint32_t>(
        std::min<uint64_t>(pFrame->header.blocksize, pContext->nWantedFrames - pContext->nDecodedFrames));
    const uint32_t nChannels = pFrame->header.channels;
    const uint32_t nSamples = nBlock * nChannels;
    // A block goes into the ring whole, so the next stage never sees part of a frame.
    while (g_pDecodedRing->Writable() < nSamples) {
        SleepMs(1);
        if (!g_pConvProg->IsRunning())
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }

    // Left-justify in unsigned arithmetic: negative samples shift without overflow.
    const uint32_t nShift = 32u - pTask->m_nBitsPerSample;
    int32_t* pOut = pTask->m_pDecodeBuffer;
    for (uint32_t i = 0; i < nBlock; ++i)
        for (uint32_t c = 0; c < nChannels; ++c)
            *pOut++ = static_cast<int32_t>((static_cast<uint32_t>(ppChannels[c][i]) << nShift) & pContext->nSampleMask);
    g_pDecodedRing->Write(pTask->m_pDecodeBuffer, nSamples);
    pContext->nDecodedFrames += nBlock;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

// Seeking, for a track of an image, needs libFLAC to move in the file and know its length.
FLAC__StreamDecoderSeekStatus FlacSeekCallback(const FLAC__StreamDecoder*, FLAC__uint64 nOffset,
                                               void* pClientData) noexcept
{
    std::FILE* pFile = static_cast<DecodeContext*>(pClientData)->task.m_pSourceFile;
    return fseeko(pFile, static_cast<off_t>(nOffset), SEEK_SET) == 0 ? FLAC__STREAM_DECODER_SEEK_STATUS_OK
                                                                     : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
}

FLAC__StreamDecoderTellStatus FlacTellCallback(const FLAC__StreamDecoder*, FLAC__uint64* pnOffset,
                                               void* pClientData) noexcept
{
    const off_t nOffset = ftello(static_cast<DecodeContext*>(pClientData)->task.m_pSourceFile);
    if (nOffset < 0)
        return FLAC__STREAM_DECODER_TELL_STATUS_ERROR;
    *pnOffset = static_cast<FLAC__uint64>(nOffset);
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus FlacLengthCallback(const FLAC__StreamDecoder*, FLAC__uint64* pnLength,
                                                   void* pClientData) noexcept
{
    struct stat info
    {
    };
    if (fstat(fileno(static_cast<DecodeContext*>(pClientData)->task.m_pSourceFile), &info) != 0)
        return FLAC__STREAM_DECODER_LENGTH_STATUS_ERROR;
    *pnLength = static_cast<FLAC__uint64>(info.st_size);
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool FlacEofCallback(const FLAC__StreamDecoder*, void* pClientData) noexcept
{
    return std::feof(static_cast<DecodeContext*>(pClientData)->task.m_pSourceFile) != 0;
}

void FlacErrorCallback(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus nStatus, void* pClientData) noexcept
{
    const auto* pContext = static_cast<const DecodeContext*>(pClientData);
    g_pConvProg->StopWithError("%s", DamageText(nStatus, pContext->DecodedSeconds()).c_str());
}

// Why the decoder stopped, in words, and where.
void StopWithDecoderState(FLAC__StreamDecoder* pDecoder, const DecodeContext& context)
{
    g_pConvProg->StopWithError(
        "%s", DecoderStopText(FLAC__stream_decoder_get_state(pDecoder), context.DecodedSeconds()).c_str());
}

// Decodes a track of an image: seeks to its first sample, stops after its last.
int DecodeRange(FLAC__StreamDecoder* pDecoder, DecodeContext& context)
{
    const CConversionTask& task = context.task;
    if (!FLAC__stream_decoder_process_until_end_of_metadata(pDecoder)) {
        StopWithDecoderState(pDecoder, context);
        return 0;
    }
    const uint64_t nTotalFrames = FLAC__stream_decoder_get_total_samples(pDecoder);
    if (nTotalFrames != 0 && task.m_nEndSample > nTotalFrames) {
        g_pConvProg->StopWithError("Track %d ends at sample %llu, past the end of the file (%llu samples).",
                                   task.m_nTrack, static_cast<unsigned long long>(task.m_nEndSample),
                                   static_cast<unsigned long long>(nTotalFrames));
        return 0;
    }
    if (task.m_nFirstSample > 0 && !FLAC__stream_decoder_seek_absolute(pDecoder, task.m_nFirstSample)) {
        if (g_pConvProg->IsRunning())
            StopWithDecoderState(pDecoder, context);
        return 0;
    }
    while (context.nDecodedFrames < context.nWantedFrames && g_pConvProg->IsRunning()) {
        if (!FLAC__stream_decoder_process_single(pDecoder) ||
            FLAC__stream_decoder_get_state(pDecoder) == FLAC__STREAM_DECODER_END_OF_STREAM)
            break;
    }
    if (!g_pConvProg->IsRunning())
        return 0;
    if (context.nDecodedFrames < context.nWantedFrames) {
        const FLAC__StreamDecoderState nState = FLAC__stream_decoder_get_state(pDecoder);
        if (nState == FLAC__STREAM_DECODER_END_OF_STREAM)
            g_pConvProg->StopWithError("Decoded %llu of the track's %llu samples: the file ends early.",
                                       static_cast<unsigned long long>(context.nDecodedFrames),
                                       static_cast<unsigned long long>(context.nWantedFrames));
        else
            StopWithDecoderState(pDecoder, context);
        return 0;
    }
    return FLAC__stream_decoder_finish(pDecoder) ? 1 : 0;
}

}  // namespace

int CConversionTask::DecodeFlac()
{
    // The probe fills these in; a task made otherwise must not size or
    // shift by nonsense.
    if (m_nInChannels < 1 || m_nInChannels > static_cast<int32_t>(FLAC__MAX_CHANNELS) || m_nBitsPerSample < 1 ||
        m_nBitsPerSample > 32) {
        g_pConvProg->StopWithError("Cannot decode %d channels of %u bits per sample.", m_nInChannels,
                                   static_cast<unsigned>(m_nBitsPerSample));
        return 0;
    }

    FLAC__StreamDecoder* pDecoder = FLAC__stream_decoder_new();
    if (!pDecoder) {
        g_pConvProg->StopWithError("ERROR: allocating decoder.");
        return 0;
    }
    CDecodeResources resources(*this, pDecoder);

    FLAC__stream_decoder_set_metadata_ignore_all(pDecoder);
    FLAC__stream_decoder_set_md5_checking(pDecoder, false);
    DecodeContext context{*this};
    const bool bTrack = m_nEndSample != 0;
    if (bTrack) {
        if (m_nEndSample <= m_nFirstSample) {
            g_pConvProg->StopWithError("Track %d holds no samples.", m_nTrack);
            return 0;
        }
        context.nWantedFrames = m_nEndSample - m_nFirstSample;
    }
    const FLAC__StreamDecoderInitStatus nInitStatus = FLAC__stream_decoder_init_stream(
        pDecoder, FlacReadCallback, bTrack ? FlacSeekCallback : nullptr, bTrack ? FlacTellCallback : nullptr,
        bTrack ? FlacLengthCallback : nullptr, bTrack ? FlacEofCallback : nullptr, FlacWriteCallback, nullptr,
        FlacErrorCallback, &context);

    m_pDecodeBuffer = new int32_t[static_cast<size_t>(kMaxBlockSamples) * m_nInChannels]();

    if (nInitStatus != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        g_pConvProg->StopWithError("ERROR: initializing decoder: %s", FLAC__StreamDecoderInitStatusString[nInitStatus]);
        return 0;
    }

    m_pSourceFile = std::fopen(m_strSource.c_str(), "rb");
    if (!m_pSourceFile) {
        g_pConvProg->StopWithError("Error opening file %s", m_strSource.c_str());
        return 0;
    }
    if (bTrack)
        return DecodeRange(pDecoder, context);

    const bool bProcessed = FLAC__stream_decoder_process_until_end_of_stream(pDecoder);
    const FLAC__StreamDecoderState nState = FLAC__stream_decoder_get_state(pDecoder);
    // libFLAC takes the end of the bytes for the end of the stream: an
    // interrupted copy ends "cleanly", only shorter than STREAMINFO says.
    // A total of 0 means unknown.
    const uint64_t nTotalFrames = FLAC__stream_decoder_get_total_samples(pDecoder);
    if (nState == FLAC__STREAM_DECODER_END_OF_STREAM && context.nDecodedFrames < nTotalFrames) {
        g_pConvProg->StopWithError("Decoded %llu of %llu samples: the file ends early.",
                                   static_cast<unsigned long long>(context.nDecodedFrames),
                                   static_cast<unsigned long long>(nTotalFrames));
        return 0;
    }
    // An abort while libFLAC looks for the next frame still reports success.
    if (!bProcessed || nState != FLAC__STREAM_DECODER_END_OF_STREAM) {
        StopWithDecoderState(pDecoder, context);
        return 0;
    }
    if (!FLAC__stream_decoder_finish(pDecoder)) {
        g_pConvProg->StopWithError("Fail to finish flac file!");
        return 0;
    }
    return 1;
}
