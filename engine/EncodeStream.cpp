// SPDX-License-Identifier: GPL-3.0-or-later
// The MP3 encoding stage: processed samples from the task's ring into the
// MP3 file through our encoder library, loaded at run time.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ConvRunState.h"
#include "engine/ConversionTask.h"
#include "engine/EncoderThreads.h"
#include "engine/Stages.h"
#include "lame_enc/BladeEncoder.h"
#include "loudness/LoudnessMeter.h"
#include "loudness/ReplayGain.h"
#include "platform/CoreText.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/SharedLibrary.h"
#include "platform/Tick.h"
#include "settings/ConversionSettings.h"

namespace {

constexpr char kLibraryFileName[] = "liblame_enc.so";
constexpr uint32_t kProgressPeriodMs = 100;
constexpr uint32_t kPausePollMs = 100;
constexpr float kSampleScale = 1.0f / 65536.0f;  // 32-bit full scale to the 16-bit range

std::string g_strLibraryOverride;

bool LoadEncoderLibrary(CSharedLibrary& library)
{
    if (!g_strLibraryOverride.empty())
        return library.Load(g_strLibraryOverride);
    // Next to the program in the build tree; in the private library folder
    // once installed, at a path relative to the programs' folder.
    const std::string strFolder = ExecutableFolder();
    return library.Load(strFolder + kLibraryFileName) ||
           library.Load(strFolder + KESTRUNE_ENCODER_DIR_FROM_BIN "/" + kLibraryFileName);
}

// The library's entry points; beWriteInfoTag, beGetStreamFormat,
// beSetStreamThreads and beSetTrackGain are optional.
struct EncoderApi
{
    BeInitStreamFn* pInitStream = nullptr;
    BeEncodeChunkFloatS16NIFn* pEncodeChunk = nullptr;
    BeDeinitStreamFn* pDeinitStream = nullptr;
    BeCloseStreamFn* pCloseStream = nullptr;
    BeWriteVBRHeaderFn* pWriteVbrHeader = nullptr;
    BeWriteInfoTagFn* pWriteInfoTag = nullptr;
    BeGetStreamFormatFn* pGetStreamFormat = nullptr;
    BeSetStreamThreadsFn* pSetStreamThreads = nullptr;
    BeSetTrackGainFn* pSetTrackGain = nullptr;

    bool Resolve(const CSharedLibrary& library)
    {
        pInitStream = library.Function<BeInitStreamFn>("beInitStream");
        pEncodeChunk = library.Function<BeEncodeChunkFloatS16NIFn>("beEncodeChunkFloatS16NI");
        pDeinitStream = library.Function<BeDeinitStreamFn>("beDeinitStream");
        pCloseStream = library.Function<BeCloseStreamFn>("beCloseStream");
        pWriteVbrHeader = library.Function<BeWriteVBRHeaderFn>("beWriteVBRHeader");
        pWriteInfoTag = library.Function<BeWriteInfoTagFn>("beWriteInfoTag");
        pGetStreamFormat = library.Function<BeGetStreamFormatFn>("beGetStreamFormat");
        pSetStreamThreads = library.Function<BeSetStreamThreadsFn>("beSetStreamThreads");
        pSetTrackGain = library.Function<BeSetTrackGainFn>("beSetTrackGain");
        return pInitStream && pEncodeChunk && pDeinitStream && pCloseStream && pWriteVbrHeader;
    }
};

EncoderConfig MakeEncoderConfig(const CConversionTask& task)
{
    EncoderConfig config{};
    config.configKind = kEncoderConfigKind;
    config.recordVersion = kEncoderConfigVersion;
    config.recordSize = kEncoderConfigSize;
    config.sampleRate = static_cast<uint32_t>(task.m_nOutRate);
    config.outputRate = 0;
    config.mode = task.m_nOutChannels == 1 ? kEncoderModeMono : kEncoderModeStereo;
    config.preset = kEncoderNoPreset;
    config.mpegVersion = 1;
    config.writeVbrHeader = 1;
    if (g_settings.vbrQuality >= 0) {
        // The bitrate bounds stay the encoder's own.
        config.enableVbr = 1;
        config.vbrQuality = std::min<int32_t>(g_settings.vbrQuality, kEncoderVbrQualityMax);
        config.vbrMethod = kEncoderVbrMethodDefault;
    } else {
        config.bitrate = static_cast<uint32_t>(CurrentBitrateKbps());
    }
    // Frames that stand alone, in every mode: a file's encoding may be split
    // over several streams and joined.
    config.disableReservoir = 1;
    config.quality = EncoderQualityWord(static_cast<uint8_t>(std::clamp<int>(g_settings.encoderQuality, 0, 9)));
    return config;
}

// A task without an expected count shows 0 while it runs and 100 when done.
float Percent(uint64_t nDone, uint64_t nTotal, bool bFinished)
{
    if (nTotal == 0)
        return bFinished ? 100.0f : 0.0f;
    return static_cast<float>(static_cast<double>(nDone) * 100.0 / static_cast<double>(nTotal));
}

struct FileCloser
{
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// One file's encoding with a loaded library: the open stream, the output
// file and the work buffers, all made once per file.
class CStreamEncoder
{
public:
    CStreamEncoder(CConversionTask& task, const EncoderApi& api)
        : m_task(task), m_api(api), m_run(*g_pConvProg), m_bStereo(task.m_nOutChannels != 1)
    {
    }
    ~CStreamEncoder() { CloseStream(); }
    CStreamEncoder(const CStreamEncoder&) = delete;
    CStreamEncoder& operator=(const CStreamEncoder&) = delete;

    // Creates the file and opens the stream; false after posting the failure.
    bool Open()
    {
        m_pFile.reset(std::fopen(m_task.m_strDest.c_str(), "w+b"));
        if (!m_pFile) {
            m_run.StopWithError("Error creating file %s: %s", m_task.m_strDest.c_str(), std::strerror(errno));
            return false;
        }
        const EncoderConfig config = MakeEncoderConfig(m_task);
        const uint32_t nError = m_api.pInitStream(&config, &m_nChunkSamples, &m_nOutputBytes, &m_hStream, 0, 0, "", "",
                                                  "", "", "", "", "", 0, 0, 30, 5, 16000, 2400);
        m_bStreamOpen = true;
        if (nError != kEncoderOk) {
            m_run.StopWithError("Error opening encoding stream (%lu)", static_cast<unsigned long>(nError));
            CloseStream();
            return false;
        }
        // The library keeps a stream that gains nothing from threads (short,
        // or resampled inside) as one stream; a split needs a larger output buffer.
        if (const uint32_t nThreads = EncoderThreads(); nThreads > 1 && m_api.pSetStreamThreads)
            m_api.pSetStreamThreads(m_hStream, nThreads, &m_nOutputBytes);
        ReportEncoderChoice(config);
        m_input.resize(m_nChunkSamples);
        m_left.resize(m_bStereo ? m_nChunkSamples / 2 : m_nChunkSamples);
        m_right.resize(m_bStereo ? m_nChunkSamples / 2 : 0);
        m_output.resize(m_nOutputBytes);
        return true;
    }

    // Encodes chunks until the last one or until the batch stops; false when
    // the library failed and the stream was given up.
    bool EncodeChunks()
    {
        SampleRing& ring = *m_task.m_pEncoderInput;
        uint32_t dwLastReport = GetTickCount();
        while (m_run.IsRunning()) {
            if (m_run.m_bPaused.load(std::memory_order_acquire)) {
                SleepMs(kPausePollMs);
                continue;
            }
            if (GetTickCount() - dwLastReport > kProgressPeriodMs) {
                dwLastReport = GetTickCount();
                ReportProgress(false);
            }
            // The flags first: once both are clear, every sample is in the ring.
            const bool bUpstreamDone = !m_task.m_bDecoding.load(std::memory_order_acquire) &&
                                       !m_task.m_bEffecting.load(std::memory_order_acquire);
            const uint32_t nAvailable = ring.Readable(0);
            uint32_t nSamples = m_nChunkSamples;
            if (nAvailable < m_nChunkSamples) {
                if (!bUpstreamDone) {
                    SleepMs(1);
                    continue;
                }
                nSamples = nAvailable;
            }
            ring.Read(m_input.data(), nSamples, 0);
            if (m_task.m_pLoudness)  // before the encoder: what the MP3 is made of
                m_task.m_pLoudness->AddFrames(m_input.data(), nSamples / m_task.m_nOutChannels);
            if (!EncodeChunk(nSamples))
                return false;
            CountEncoded(nSamples);
            if (nSamples < m_nChunkSamples)
                break;  // the last, short chunk
        }
        return true;
    }

    // Flushes and closes the stream, closes the file and has the library tag it.
    void Finish()
    {
        PassTrackGain();
        uint32_t nWritten = 0;
        const uint32_t nError = m_api.pDeinitStream(m_hStream, m_output.data(), &nWritten);
        if (nError != kEncoderOk) {
            CloseStream();
            m_run.StopWithError("beExitStream failed (%lu)", static_cast<unsigned long>(nError));
        }
        WriteOutput(nWritten);
        CloseStream();
        FreeBuffers();
        // Buffered bytes reach the disk only here: a failing close is a write error.
        if (std::fclose(m_pFile.release()) != 0)
            m_run.StopWithError("Output file write error: %s", std::strerror(errno));
        errno = 0;
        const uint32_t nTagError = m_api.pWriteInfoTag ? m_api.pWriteInfoTag(m_hStream, m_task.m_strDest.c_str())
                                                       : m_api.pWriteVbrHeader(m_task.m_strDest.c_str());
        // A stream without a tag frame is no failure; a file that cannot take it is.
        if (nTagError == kEncoderFileError)
            m_run.StopWithError("Cannot write the Info tag of %s: %s", m_task.m_strDest.c_str(),
                                errno != 0 ? std::strerror(errno) : "the encoder library failed");
    }

    void ReportProgress(bool bFinished)
    {
        m_run.PostProgress(Percent(m_run.m_nCurrentDone.load(), m_task.m_nTotalSamples, bFinished),
                           Percent(m_run.m_nOverallDone.load(), m_run.m_nOverallTotal.load(), bFinished), bFinished);
    }

private:
    // The record leaves the MP3's rate to the encoder, which may also lower
    // the bitrate to what that rate allows: the log says when it did.
    void ReportEncoderChoice(const EncoderConfig& config)
    {
        uint32_t nRate = 0;
        uint32_t nBitrate = 0;
        if (!m_api.pGetStreamFormat || m_api.pGetStreamFormat(m_hStream, &nRate, &nBitrate) != kEncoderOk)
            return;
        if (config.enableVbr) {
            if (nRate != config.sampleRate)
                m_run.PostLog(LOG_INFO, "The encoder chose %u Hz for the MP3 at VBR quality V%d (asked: %u Hz).", nRate,
                              config.vbrQuality, config.sampleRate);
        } else if (nRate != config.sampleRate || nBitrate != config.bitrate) {
            m_run.PostLog(LOG_INFO, "The encoder chose %u Hz at %u kbit/s for the MP3 (asked: %u Hz at %u kbit/s).",
                          nRate, nBitrate, config.sampleRate, config.bitrate);
        }
    }

    // The Info tag is written anyway: its gain field costs no second write.
    void PassTrackGain()
    {
        if (!m_task.m_pLoudness || !m_api.pSetTrackGain)
            return;
        const std::optional<TrackLoudness> loudness = m_task.m_pLoudness->Result();
        if (loudness && !loudness->IsSilent())
            m_api.pSetTrackGain(m_hStream, static_cast<float>(ReplayGainDb(loudness->loudness)),
                                static_cast<float>(loudness->peak));
    }

    bool EncodeChunk(uint32_t nSamples)
    {
        uint32_t nPerChannel = nSamples;
        if (m_bStereo) {
            nPerChannel = nSamples / 2;
            for (uint32_t i = 0; i < nPerChannel; ++i) {
                m_left[i] = static_cast<float>(m_input[2 * i]) * kSampleScale;
                m_right[i] = static_cast<float>(m_input[2 * i + 1]) * kSampleScale;
            }
        } else {
            for (uint32_t i = 0; i < nSamples; ++i)
                m_left[i] = static_cast<float>(m_input[i]) * kSampleScale;
        }
        uint32_t nWritten = 0;
        const uint32_t nError = m_api.pEncodeChunk(m_hStream, nPerChannel, m_left.data(),
                                                   m_bStereo ? m_right.data() : nullptr, m_output.data(), &nWritten);
        if (nError != kEncoderOk) {
            CloseStream();
            m_run.StopWithError("beEncodeChunk() failed (%lu)", static_cast<unsigned long>(nError));
            return false;
        }
        WriteOutput(nWritten);
        return true;
    }

    void WriteOutput(uint32_t nBytes)
    {
        if (nBytes > 0 && std::fwrite(m_output.data(), 1, nBytes, m_pFile.get()) != nBytes)
            m_run.StopWithError("Output file write error: %s", std::strerror(errno));
    }

    void CountEncoded(uint32_t nSamples)
    {
        m_run.m_nCurrentDone.fetch_add(nSamples, std::memory_order_release);
        m_run.m_nOverallDone.fetch_add(nSamples, std::memory_order_release);
        const float fSeconds = m_task.SamplesToSeconds(nSamples);
        m_run.m_fOverallSeconds.fetch_add(fSeconds, std::memory_order_release);
        m_run.m_fCurrentSeconds.fetch_add(fSeconds, std::memory_order_release);
    }

    void FreeBuffers()
    {
        m_input = {};
        m_left = {};
        m_right = {};
        m_output = {};
    }

    // Releases the stream once, also when an exception ends the stage.
    void CloseStream()
    {
        if (m_bStreamOpen) {
            m_bStreamOpen = false;
            m_api.pCloseStream(m_hStream);
        }
    }

    CConversionTask& m_task;
    const EncoderApi& m_api;
    CConvRunState& m_run;
    const bool m_bStereo;
    FilePtr m_pFile;
    EncoderStream m_hStream = 0;
    bool m_bStreamOpen = false;
    uint32_t m_nChunkSamples = 0;
    uint32_t m_nOutputBytes = 0;
    std::vector<int32_t> m_input;
    std::vector<float> m_left;
    std::vector<float> m_right;
    std::vector<uint8_t> m_output;
};

// The batch stops only once the box is acknowledged.
void FailWithBox(const char* pszLogLine, const char* pszBoxText)
{
    g_pConvProg->PostLog(LOG_ERROR, "%s", pszLogLine);
    ShowMessageBox(pszBoxText, kMessageBoxCaption, MB_OK | MB_ICONERROR);
    g_pConvProg->Stop();
}

}  // namespace

void SetEncoderLibraryPath(const std::string& strPath)
{
    g_strLibraryOverride = strPath;
}

unsigned int EncoderThreadProc(CConversionTask* pTask)
{
    pTask->Encode();
    return 0;
}

int CConversionTask::Encode()
{
    return RunStage(m_bEncoding, "An error occurred while encoding " + m_strDest, [this] { return EncodeStream(); });
}

int CConversionTask::EncodeStream()
{
    CSharedLibrary library;
    if (!LoadEncoderLibrary(library)) {
        FailWithBox("Error loading liblame_enc.so", CoreText("Kestrune::Engine", "Error Loading liblame_enc.so"));
        return 0;
    }
    EncoderApi api;
    if (!api.Resolve(library)) {
        FailWithBox("Unable to get LAME interfaces", CoreText("Kestrune::Engine", "Unable to Get LAME Interfaces"));
        return 0;
    }
    CStreamEncoder encoder(*this, api);
    if (!encoder.Open() || !encoder.EncodeChunks())
        return 0;
    encoder.Finish();
    encoder.ReportProgress(true);
    return 1;
}
