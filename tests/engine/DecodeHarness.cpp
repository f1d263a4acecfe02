// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/engine/DecodeHarness.h"

#include <algorithm>
#include <atomic>
#include <ostream>
#include <thread>

#include "platform/Tick.h"

// Lets gtest print a LogLine in failure messages as its kind number followed by the quoted text,
// for example {kind 2, "Track 3 holds no samples."}.
void PrintTo(const LogLine& line, std::ostream* pOut)
{
    *pOut << "{kind " << line.nKind << ", \"" << line.strText << "\"}";
}

CDecodeHarness::CDecodeHarness(uint32_t nRingCapacity)
    : m_pQueue(std::make_shared<CMessageQueue>()), m_rings(nRingCapacity)
{
    // The queue already exists here, so the run state can post to it; marking the batch running
    // lets tests tell a stopped batch from one the stage left going.
    m_runState.SetMessageTarget(m_pQueue);
    m_runState.m_bRunning.store(1);
    // Engine code reaches the run state only through this global. The destructor clears it, so
    // with two harnesses alive the first one destroyed leaves it null.
    g_pConvProg = &m_runState;
}

CDecodeHarness::~CDecodeHarness()
{
    g_pConvProg = nullptr;
}

std::vector<LogLine> CDecodeHarness::TakeLogs()
{
    std::vector<LogLine> lines;
    // Each message is dispatched once, so a second call returns only lines posted after the first.
    // Payloads other than log lines are dropped.
    m_pQueue->DispatchPending([&](CMessage& msg) {
        if (const auto* pLog = msg.Payload<CLogPayload>())
            lines.push_back({pLog->nKind, pLog->strText});
    });
    return lines;
}

std::vector<int32_t> CDecodeHarness::DrainRing()
{
    // Sized to what is readable at this moment; samples written afterwards stay in the ring.
    std::vector<int32_t> samples(Ring().Readable(0));
    Ring().Read(samples.data(), static_cast<uint32_t>(samples.size()), 0);
    return samples;
}

DecodeOutcome CDecodeHarness::DecodeDrained(CConversionTask& task)
{
    DecodeOutcome outcome;
    std::atomic<bool> bDecoded{false};
    // The reader keeps emptying the ring while the task decodes on this thread. It polls every
    // millisecond and stops after one full pass made once the flag was seen set.
    std::thread reader([&] {
        std::vector<int32_t> chunk(1 << 16);
        for (;;) {
            // Read the flag first: once it is set, every block is in the ring.
            const bool bLast = bDecoded.load(std::memory_order_acquire);
            while (const uint32_t n = std::min<uint32_t>(Ring().Readable(0), static_cast<uint32_t>(chunk.size()))) {
                Ring().Read(chunk.data(), n, 0);
                outcome.samples.insert(outcome.samples.end(), chunk.begin(), chunk.begin() + n);
            }
            if (bLast)
                return;
            SleepMs(1);
        }
    });
    // The decoder's result is stored only after the join, because the reader writes
    // outcome.samples without a lock until then.
    const int nResult = task.DecodeFlac();
    bDecoded.store(true, std::memory_order_release);
    reader.join();
    outcome.nResult = nResult;
    outcome.logs = TakeLogs();
    outcome.bStillRunning = m_runState.m_bRunning.load() != 0;
    return outcome;
}

CConversionTask MakeDecodeTask(const std::string& strSource, int32_t nChannels, uint8_t nBitsPerSample)
{
    CConversionTask task;
    task.m_strSource = strSource;
    task.m_nInChannels = nChannels;
    task.m_nBitsPerSample = nBitsPerSample;
    return task;
}

int32_t LeftJustifiedMasked(int32_t nSample, uint32_t nBitsPerSample)
{
    // For 16 bits the sample moves up 16 places and only the top ten bits are kept: -32768 becomes
    // 0x80000000, while 1 shifts to 0x10000 and is masked to 0.
    return static_cast<int32_t>((static_cast<uint32_t>(nSample) << (32 - nBitsPerSample)) & 0xFFC00000u);
}
