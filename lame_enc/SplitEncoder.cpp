// SPDX-License-Identifier: GPL-3.0-or-later
#include "lame_enc/SplitEncoder.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "lame_enc/LamePtr.h"
#include "lame_enc/MpegFrame.h"
#include "lame_enc/WholeStreamTag.h"

namespace {

// The longest Layer III frame: 320 kbit/s at 32 kHz, or 160 kbit/s at 8 kHz.
constexpr uint32_t kMaxFrameBytes = 1441;
// Frames a block's output may hold beyond its input: the tag frame and
// the last block's flush.
constexpr uint32_t kSpareFrames = 4;
// libmp3lame's margin for one call, as in the stream's own output bound.
constexpr uint32_t kCallMargin = 7200;
// Frames handed to libmp3lame per call: between calls a block's thread
// looks whether the stream is being closed.
constexpr uint32_t kFramesPerCall = 8;

uint32_t SlotOutputBytes(const SplitLayout& layout)
{
    return (layout.warmupFrames + layout.blockFrames + layout.tailFrames + kSpareFrames) * kMaxFrameBytes + kCallMargin;
}

uint32_t ClampThreads(uint32_t nThreads)
{
    return std::clamp(nThreads, 2u, CSplitEncoder::kMaxThreads);
}

}  // namespace

CSplitEncoder::CSplitEncoder(const EncoderSetup& setup, const EncoderConfig& config, uint32_t nFrameSamples,
                             uint32_t nThreads, const SplitLayout& layout)
    : m_setup(setup), m_config(config), m_layout(layout), m_nFrameSamples(nFrameSamples),
      m_nBlockCapacity((layout.warmupFrames + layout.blockFrames + layout.tailFrames) * nFrameSamples),
      // At the end every slot may hold a block to write out at once.
      m_nOutputBytes((ClampThreads(nThreads) + 1) * SlotOutputBytes(layout)), m_bStereo(setup.channels == 2)
{
    nThreads = ClampThreads(nThreads);
    m_slots.resize(nThreads + 1);
    for (Slot& slot : m_slots) {
        slot.left.resize(m_nBlockCapacity);
        slot.right.resize(m_bStereo ? m_nBlockCapacity : 0);
        slot.output.resize(SlotOutputBytes(layout));
    }
    m_slots[0].state = SlotState::kFilling;
    StartWorkers(nThreads);
}

CSplitEncoder::~CSplitEncoder()
{
    StopWorkers();
}

void CSplitEncoder::StartWorkers(uint32_t nThreads)
{
    m_workers.reserve(nThreads);
    try {
        for (uint32_t i = 0; i < nThreads; ++i) {
            if (static_cast<int64_t>(i) == m_layout.startingThreads)
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            m_workers.emplace_back([this] { WorkerLoop(); });
        }
    } catch (...) {
        // A joinable thread left behind would end the process.
        StopWorkers();
        throw;
    }
}

void CSplitEncoder::StopWorkers()
{
    {
        std::lock_guard lock(m_mutex);
        m_bQuit.store(true, std::memory_order_relaxed);
    }
    m_workReady.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

uint64_t CSplitEncoder::BlockStart(uint64_t nBlock) const
{
    return nBlock == 0 ? 0 : (nBlock * m_layout.blockFrames - m_layout.warmupFrames) * m_nFrameSamples;
}

uint64_t CSplitEncoder::BlockEnd(uint64_t nBlock) const
{
    return ((nBlock + 1) * m_layout.blockFrames + m_layout.tailFrames) * m_nFrameSamples;
}

bool CSplitEncoder::Encode(const float* pLeft, const float* pRight, uint32_t nSamples, uint8_t* pOutput,
                           uint32_t& nWritten)
{
    nWritten = 0;
    for (uint32_t nDone = 0; nDone < nSamples;) {
        // A full block is handed on only once more input shows it is not the last.
        if (m_nInput == BlockEnd(m_nBlock) && !OpenNextBlock(pOutput, nWritten))
            return false;
        Slot& slot = SlotOf(m_nBlock);
        const auto nTake = static_cast<uint32_t>(std::min<uint64_t>(nSamples - nDone, BlockEnd(m_nBlock) - m_nInput));
        const auto nAt = static_cast<uint32_t>(m_nInput - BlockStart(m_nBlock));
        std::copy_n(pLeft + nDone, nTake, slot.left.begin() + nAt);
        if (m_bStereo)
            std::copy_n(pRight + nDone, nTake, slot.right.begin() + nAt);
        slot.nSamples = nAt + nTake;
        nDone += nTake;
        m_nInput += nTake;
    }
    return true;
}

bool CSplitEncoder::OpenNextBlock(uint8_t* pOutput, uint32_t& nWritten)
{
    Slot& current = SlotOf(m_nBlock);
    if (m_nBlock == 1) {
        // Longer than two blocks: the split pays.
        Queue(SlotOf(0));
        m_bSplit = true;
    }
    if (m_nBlock >= 1)
        Queue(current);
    const uint64_t nNext = m_nBlock + 1;
    Slot& next = SlotOf(nNext);
    // The slot still holds the oldest block not yet written out; a worker
    // may be changing its state right now.
    bool bOccupied = false;
    {
        std::lock_guard lock(m_mutex);
        bOccupied = next.state != SlotState::kFree;
    }
    if (bOccupied && !Emit(next, pOutput, nWritten))
        return false;
    // The next block starts with the end of this one: its warm-up and this
    // one's tail.
    const auto nFrom = static_cast<uint32_t>(BlockStart(nNext) - BlockStart(m_nBlock));
    const auto nOverlap = static_cast<uint32_t>(BlockEnd(m_nBlock) - BlockStart(nNext));
    std::copy_n(current.left.begin() + nFrom, nOverlap, next.left.begin());
    if (m_bStereo)
        std::copy_n(current.right.begin() + nFrom, nOverlap, next.right.begin());
    {
        std::lock_guard lock(m_mutex);
        next.nBlock = nNext;
        next.nSamples = nOverlap;
        next.bLast = false;
        next.state = SlotState::kFilling;
    }
    m_nBlock = nNext;
    return true;
}

void CSplitEncoder::Queue(Slot& slot)
{
    {
        std::lock_guard lock(m_mutex);
        slot.state = SlotState::kQueued;
    }
    m_workReady.notify_one();
}

bool CSplitEncoder::Emit(Slot& slot, uint8_t* pOutput, uint32_t& nWritten)
{
    {
        std::unique_lock lock(m_mutex);
        m_blockDone.wait(lock, [&slot] { return slot.state == SlotState::kDone || slot.state == SlotState::kFailed; });
        if (slot.state == SlotState::kFailed)
            return false;
    }
    const uint32_t nBytes = slot.nKeepEnd - slot.nKeepBegin;
    if (nWritten + nBytes > m_nOutputBytes)
        return false;
    const uint8_t* pFrames = slot.output.data() + slot.nKeepBegin;
    std::memcpy(pOutput + nWritten, pFrames, nBytes);
    nWritten += nBytes;
    uint32_t nAt = 0;
    if (slot.nBlock == 0 && !slot.tagFrame.empty()) {
        // The first block's first frame is the tag's place; its stream's tag
        // becomes the template of the whole stream's.
        nAt = Layer3FrameBytes(pFrames);
        m_tagFrame = std::move(slot.tagFrame);
    }
    while (nAt < nBytes) {
        const uint32_t nLength = Layer3FrameBytes(pFrames + nAt);
        m_tally.AddFrame(pFrames + nAt, nLength);
        nAt += nLength;
    }
    std::lock_guard lock(m_mutex);
    slot.state = SlotState::kFree;
    ++m_nNextEmit;
    return true;
}

bool CSplitEncoder::Finish(lame_t pOneStream, uint8_t* pOutput, uint32_t& nWritten, std::vector<uint8_t>& tagFrame)
{
    nWritten = 0;
    if (!m_bSplit)
        return EncodeAsOneStream(pOneStream, pOutput, nWritten, tagFrame);
    Slot& last = SlotOf(m_nBlock);
    {
        std::lock_guard lock(m_mutex);
        last.bLast = true;
    }
    Queue(last);
    while (m_nNextEmit <= m_nBlock)
        if (!Emit(SlotOf(m_nNextEmit), pOutput, nWritten))
            return false;
    tagFrame = m_tagFrame;
    // A tag that cannot describe the joined stream would give players a wrong length.
    return tagFrame.empty() || PatchWholeStreamTag(tagFrame, m_tally, m_nInput, m_nFrameSamples);
}

bool CSplitEncoder::EncodeAsOneStream(lame_t pLame, uint8_t* pOutput, uint32_t& nWritten,
                                      std::vector<uint8_t>& tagFrame)
{
    // The same frame-sized calls as without a split, so the bytes are the same.
    const auto fnFeed = [&](const Slot& slot, uint32_t nFrom, uint32_t nTo) {
        for (uint32_t nAt = nFrom; nAt < nTo; nAt += m_nFrameSamples) {
            const uint32_t n = std::min(m_nFrameSamples, nTo - nAt);
            const float* pLeft = slot.left.data() + nAt;
            const int nBytes =
                lame_encode_buffer_float(pLame, pLeft, m_bStereo ? slot.right.data() + nAt : pLeft, static_cast<int>(n),
                                         pOutput + nWritten, static_cast<int>(m_nOutputBytes - nWritten));
            if (nBytes < 0)
                return false;
            nWritten += static_cast<uint32_t>(nBytes);
        }
        return true;
    };
    const Slot& first = SlotOf(0);
    if (!fnFeed(first, 0, m_nBlock == 0 ? first.nSamples : static_cast<uint32_t>(BlockEnd(0))))
        return false;
    if (m_nBlock == 1) {
        const Slot& second = SlotOf(1);
        if (!fnFeed(second, static_cast<uint32_t>(BlockEnd(0) - BlockStart(1)), second.nSamples))
            return false;
    }
    const int nBytes = lame_encode_flush(pLame, pOutput + nWritten, static_cast<int>(m_nOutputBytes - nWritten));
    if (nBytes < 0)
        return false;
    nWritten += static_cast<uint32_t>(nBytes);
    tagFrame = ReadTagFrame(pLame);
    return true;
}

void CSplitEncoder::WorkerLoop()
{
    for (;;) {
        Slot* pSlot = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_workReady.wait(lock, [this] {
                const Slot& slot = SlotOf(m_nNextTake);
                return m_bQuit.load(std::memory_order_relaxed) ||
                       (slot.state == SlotState::kQueued && slot.nBlock == m_nNextTake);
            });
            if (m_bQuit.load(std::memory_order_relaxed))
                return;
            pSlot = &SlotOf(m_nNextTake++);
            pSlot->state = SlotState::kEncoding;
        }
        const bool bEncoded = EncodeBlock(*pSlot);
        {
            std::lock_guard lock(m_mutex);
            pSlot->state = bEncoded ? SlotState::kDone : SlotState::kFailed;
        }
        m_blockDone.notify_all();
    }
}

bool CSplitEncoder::EncodeBlock(Slot& slot)
{
    if (static_cast<int64_t>(slot.nBlock) == m_layout.failingBlock)
        return false;
    // A fresh stream per block: libmp3lame cannot be reset. Only the first
    // block's stream writes the tag's place.
    LamePtr pLame(lame_init());
    EncoderConfig config = m_config;
    if (slot.nBlock > 0)
        config.writeVbrHeader = 0;
    if (!pLame || !ApplyEncoderSetup(m_setup, config, pLame.get()))
        return false;
    uint32_t nBytes = 0;
    const uint32_t nPerCall = kFramesPerCall * m_nFrameSamples;
    for (uint32_t nAt = 0; nAt < slot.nSamples; nAt += nPerCall) {
        if (m_bQuit.load(std::memory_order_relaxed))
            return false;
        const uint32_t n = std::min(nPerCall, slot.nSamples - nAt);
        const float* pLeft = slot.left.data() + nAt;
        const int nOut = lame_encode_buffer_float(pLame.get(), pLeft, m_bStereo ? slot.right.data() + nAt : pLeft,
                                                  static_cast<int>(n), slot.output.data() + nBytes,
                                                  static_cast<int>(slot.output.size() - nBytes));
        if (nOut < 0)
            return false;
        nBytes += static_cast<uint32_t>(nOut);
    }
    if (slot.bLast) {
        const int nOut =
            lame_encode_flush(pLame.get(), slot.output.data() + nBytes, static_cast<int>(slot.output.size() - nBytes));
        if (nOut < 0)
            return false;
        nBytes += static_cast<uint32_t>(nOut);
    }
    if (slot.nBlock == 0)
        slot.tagFrame = ReadTagFrame(pLame.get());
    return KeepFrames(slot, nBytes);
}

bool CSplitEncoder::KeepFrames(Slot& slot, uint32_t nBytes) const
{
    const uint32_t nSkip = slot.nBlock == 0 ? 0 : m_layout.warmupFrames;
    const uint32_t nKeep = m_layout.blockFrames + (slot.nBlock == 0 && !slot.tagFrame.empty() ? 1 : 0);
    uint32_t nFrame = 0;
    uint32_t nAt = 0;
    while (nAt + 4 <= nBytes) {
        const uint32_t nLength = Layer3FrameBytes(&slot.output[nAt]);
        if (nLength == 0 || nAt + nLength > nBytes)
            return false;
        if (nFrame == nSkip)
            slot.nKeepBegin = nAt;
        nAt += nLength;
        ++nFrame;
        if (!slot.bLast && nFrame == nSkip + nKeep) {
            slot.nKeepEnd = nAt;
            return true;
        }
    }
    // The last block keeps everything after its warm-up; a middle block
    // that gave too few frames failed.
    slot.nKeepEnd = nAt;
    return slot.bLast && nAt == nBytes && nFrame > nSkip;
}
