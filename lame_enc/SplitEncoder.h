// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include <lame/lame.h>

#include "lame_enc/EncoderSetup.h"
#include "lame_enc/StreamTally.h"

// How a stream is cut into blocks of frames.
struct SplitLayout
{
    uint32_t blockFrames = 128;
    // Frames encoded ahead of a block and dropped, so its encoder's
    // filterbank and analysis have settled when its own frames start.
    uint32_t warmupFrames = 4;
    // Input beyond a block's end, so its last frames see the samples that
    // follow them and come out whole without a flush.
    uint32_t tailFrames = 2;
    // Test hook: the block whose encoder reports a failure (-1: none).
    int64_t failingBlock = -1;
    // Test hook: the threads that start before starting one fails as under
    // a thread limit (-1: none).
    int64_t startingThreads = -1;
};

// One stream's encoding split over threads. With the bit reservoir off,
// every frame holds its own data, so blocks of consecutive frames are
// encoded by separate libmp3lame streams and their frames joined in order.
// Input shorter than two blocks (and their tail) is encoded as one stream,
// by the caller's own encoder, as without a split.
//
// The caller's thread cuts the input into blocks and takes the finished
// frames back in order; a fixed ring of threads + 1 block slots bounds the
// memory, and blocks are encoded while the next one fills.
class CSplitEncoder
{
public:
    // Threads are clamped to 2..kMaxThreads. Throws std::system_error when a
    // thread cannot be started, with those already started ended.
    CSplitEncoder(const EncoderSetup& setup, const EncoderConfig& config, uint32_t nFrameSamples, uint32_t nThreads,
                  const SplitLayout& layout = {});
    ~CSplitEncoder();
    CSplitEncoder(const CSplitEncoder&) = delete;
    CSplitEncoder& operator=(const CSplitEncoder&) = delete;

    // Each thread brings a block slot (1.4 MB in stereo) and an encoder:
    // eight keep a worker process under 40 MB at 320 kbit/s.
    static constexpr uint32_t kMaxThreads = 8;

    // The most bytes one Encode or Finish call writes.
    uint32_t OutputBytes() const { return m_nOutputBytes; }

    // Takes nSamples samples per channel (pRight is ignored for mono) and
    // writes the frames that became ready. False when a block failed.
    bool Encode(const float* pLeft, const float* pRight, uint32_t nSamples, uint8_t* pOutput, uint32_t& nWritten);

    // Ends the stream: writes every remaining frame and leaves the tag frame
    // of the whole stream in tagFrame. pOneStream is the stream's own
    // encoder, used when the input was too short to split.
    bool Finish(lame_t pOneStream, uint8_t* pOutput, uint32_t& nWritten, std::vector<uint8_t>& tagFrame);

private:
    enum class SlotState
    {
        kFree,
        kFilling,
        kQueued,
        kEncoding,
        kDone,
        kFailed,
    };
    struct Slot
    {
        std::vector<float> left;
        std::vector<float> right;
        std::vector<uint8_t> output;
        std::vector<uint8_t> tagFrame;  // the first block's
        uint64_t nBlock = 0;
        uint32_t nSamples = 0;  // per channel, held from the block's start
        bool bLast = false;
        uint32_t nKeepBegin = 0;  // the bytes of the frames kept
        uint32_t nKeepEnd = 0;
        SlotState state = SlotState::kFree;
    };

    uint64_t BlockStart(uint64_t nBlock) const;
    uint64_t BlockEnd(uint64_t nBlock) const;
    Slot& SlotOf(uint64_t nBlock) { return m_slots[nBlock % m_slots.size()]; }

    bool OpenNextBlock(uint8_t* pOutput, uint32_t& nWritten);
    void Queue(Slot& slot);
    bool Emit(Slot& slot, uint8_t* pOutput, uint32_t& nWritten);
    bool EncodeAsOneStream(lame_t pLame, uint8_t* pOutput, uint32_t& nWritten, std::vector<uint8_t>& tagFrame);

    void WorkerLoop();
    bool EncodeBlock(Slot& slot);
    bool KeepFrames(Slot& slot, uint32_t nBytes) const;
    void StartWorkers(uint32_t nThreads);
    void StopWorkers();

    const EncoderSetup m_setup;
    const EncoderConfig m_config;
    const SplitLayout m_layout;
    const uint32_t m_nFrameSamples;
    const uint32_t m_nBlockCapacity;  // samples per channel a slot holds
    const uint32_t m_nOutputBytes;
    const bool m_bStereo;

    // The caller's side.
    uint64_t m_nInput = 0;  // samples per channel taken
    uint64_t m_nBlock = 0;  // the block being filled
    uint64_t m_nNextEmit = 0;
    bool m_bSplit = false;  // the first two blocks went to the workers
    CStreamTally m_tally;
    std::vector<uint8_t> m_tagFrame;

    // Shared with the workers, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_workReady;
    std::condition_variable m_blockDone;
    std::vector<Slot> m_slots;
    uint64_t m_nNextTake = 0;
    std::atomic<bool> m_bQuit{false};  // also polled while a block encodes
    std::vector<std::thread> m_workers;
};
