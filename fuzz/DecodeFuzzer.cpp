// SPDX-License-Identifier: GPL-3.0-or-later
// The decoding stage on arbitrary FLAC bytes, with the task the probe makes
// of them; a file the probe refuses is decoded as stereo 16-bit, so streams
// unlike their task are tried too.
#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "engine/ConvRunState.h"
#include "engine/ConversionTask.h"
#include "engine/SampleRingScope.h"
#include "filelist/FileProbe.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Tick.h"

namespace {

// A few bytes of FLAC can stand for minutes of audio; past this the input
// has shown what it can and the run is stopped like a cancel.
constexpr uint64_t kMaxDrainedSamples = uint64_t{1} << 24;

struct DecodeRig
{
    DecodeRig() : pQueue(std::make_shared<CMessageQueue>())
    {
        runState.SetMessageTarget(pQueue);
        g_pConvProg = &runState;
    }

    CConvRunState runState;
    CSampleRingScope rings;
    std::shared_ptr<CMessageQueue> pQueue;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const std::string s_strPath = FuzzHome() + "/input.flac";
    static DecodeRig s_rig;
    AnswerMessageBoxesWithOk();
    WriteInputFile(s_strPath, pData, nSize);
    const std::optional<ProbedFile> probed = ProbePath(s_strPath);
    const bool bProbed = probed && !probed->entry.info.invalid;
    CConversionTask task;
    task.m_strSource = s_strPath;
    task.m_nInChannels = bProbed ? static_cast<int32_t>(probed->entry.info.channels) : 2;
    task.m_nBitsPerSample = bProbed ? static_cast<uint8_t>(probed->entry.info.bitsPerSample) : 16;

    SampleRing& ring = s_rig.rings.Decoded();
    ring.Reset();
    s_rig.runState.m_bRunning.store(1);
    std::atomic<bool> bDecoded{false};
    std::thread reader([&] {
        std::vector<int32_t> chunk(1 << 16);
        uint64_t nDrained = 0;
        for (;;) {
            const bool bLast = bDecoded.load(std::memory_order_acquire);
            while (const uint32_t n = std::min<uint32_t>(ring.Readable(0), static_cast<uint32_t>(chunk.size())))
                nDrained += ring.Read(chunk.data(), n, 0);
            if (bLast)
                return;
            if (nDrained > kMaxDrainedSamples)
                s_rig.runState.m_bRunning.store(0, std::memory_order_release);
            SleepMs(1);
        }
    });
    task.DecodeFlac();
    bDecoded.store(true, std::memory_order_release);
    reader.join();
    s_rig.pQueue->DispatchPending([](CMessage&) {});
    return 0;
}
