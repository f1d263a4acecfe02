// SPDX-License-Identifier: GPL-3.0-or-later
#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ConvRunState.h"
#include "engine/ConversionTask.h"
#include "engine/EncoderThreads.h"
#include "engine/SampleRingScope.h"
#include "engine/Stages.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/MessageBox.h"
#include "platform/SharedLibrary.h"
#include "platform/Tick.h"
#include "platform/WorkerThread.h"
#include "settings/ConversionSettings.h"
#include "tests/engine_encode/FakeEncoder.h"
#include "tests/support/Mp3Check.h"
#include "tests/support/Mp3Frames.h"
#include "tests/support/ThreadCount.h"

namespace fs = std::filesystem;

namespace {

// One log message as Collect takes it from the queue.
struct LogLine
{
    int nKind;
    std::string strText;
};

// Percentages from a progress report; a finished stage's last report is 100 for both.
struct Progress
{
    float fCurrent;
    float fOverall;
};

// A message box the stage asked for, captured by the handler set in Prepare.
struct Box
{
    std::string strText;
    unsigned nType;
};

// Each test starts with a fresh temporary folder, ring scope, queue and run state, with the run
// state set into the global. Tests that loop over cases call Release and then Prepare to reset all
// of this between cases.
class EncodeStreamTest : public ::testing::Test
{
public:
    void SetUp() override { Prepare(); }
    void TearDown() override { Release(); }

    // A fresh ring, run state, destination and task, with the real library.
    void Prepare()
    {
        // The process id and a counter make each case's folder unique, even when test processes
        // run side by side.
        static int s_nCounter = 0;
        m_dir = fs::temp_directory_path() /
                ("engine_encode_" + std::to_string(::getpid()) + "_" + std::to_string(++s_nCounter));
        fs::create_directories(m_dir);

        m_pRings = std::make_unique<CSampleRingScope>();
        m_pQueue = std::make_shared<CMessageQueue>();
        m_run.SetMessageTarget(m_pQueue);
        // m_run is a member kept across Release and Prepare, so every counter is reset here and
        // not left from the previous case.
        m_run.m_bRunning = 1;
        m_run.m_bPaused = 0;
        m_run.m_nCurrentDone = 0;
        m_run.m_nOverallDone = 0;
        m_run.m_fCurrentSeconds = 0.0f;
        m_run.m_fOverallSeconds = 0.0f;
        g_pConvProg = &m_run;
        m_logs.clear();
        m_progress.clear();
        m_boxes.clear();
        m_nResult = -1;
        // Bitrate index 11 gives 128 kbit/s with VBR off, as in the first RealCase row.
        g_settings.bitrateIndex = 11;
        g_settings.vbrQuality = kVbrOff;
        g_settings.encoderQuality = 9;
        // The stage calls the handler on its own thread, hence the lock. Answering IDOK means no
        // box ever blocks the stage.
        m_fnOldHandler = SetMessageBoxHandler([this](const std::string& strText, const std::string&, unsigned nType) {
            std::lock_guard lock(m_boxMutex);
            m_boxes.push_back({strText, nType});
            return IDOK;
        });

        m_task.m_strDest = (m_dir / "out.mp3").string();
        m_task.m_nOutRate = 44100;
        m_task.m_nOutChannels = 2;
        // The encoder reads the Processed ring. With the decoding and effects flags cleared, the
        // stage treats what is in the ring as the whole input.
        m_task.m_pEncoderInput = &m_pRings->Processed();
        m_task.m_bDecoding = 0;
        m_task.m_bEffecting = 0;
    }

    void Release()
    {
        // The fake library is unloaded and the library path cleared, so the next case loads
        // whatever it sets up itself.
        m_fakeLibrary.Unload();
        SetEncoderLibraryPath("");
        SetMessageBoxHandler(m_fnOldHandler);
        m_pQueue->Close();
        g_pConvProg = nullptr;
        m_pRings.reset();
        fs::remove_all(m_dir);
    }

    // Puts nSamples interleaved samples into the ring and makes them the
    // task's and the batch's expected totals.
    void FillRing(uint32_t nSamples, const std::function<int32_t(uint32_t)>& fnSample)
    {
        std::vector<int32_t> samples(nSamples);
        for (uint32_t i = 0; i < nSamples; ++i)
            samples[i] = fnSample(i);
        // One Write must take everything, so nSamples has to fit the ring's free room.
        ASSERT_EQ(m_pRings->Processed().Write(samples.data(), nSamples), nSamples);
        // These totals are what progress percentages are measured against.
        m_task.m_nTotalSamples = nSamples;
        m_run.m_nOverallTotal = nSamples;
    }

    // A 440 Hz sine at half of 32-bit full scale, the same on every channel.
    void FillSine(uint32_t nFrames)
    {
        const int nChannels = m_task.m_nOutChannels;
        const double dRate = m_task.m_nOutRate;
        // i / nChannels is the frame index, so every channel of a frame gets the same value.
        FillRing(nFrames * nChannels, [&](uint32_t i) {
            return static_cast<int32_t>(std::sin(2 * M_PI * 440.0 * (i / nChannels) / dRate) * 0x40000000);
        });
    }

    void Start()
    {
        // The worker is created suspended and then resumed. m_nResult is written on that thread
        // and read only after Wait shows it has ended.
        m_pThread = CWorkerThread::CreateSuspended([this] { m_nResult = m_task.Encode(); });
        m_pThread->Resume();
    }

    void Pump(uint32_t nMilliseconds)
    {
        m_pQueue->WaitAndDispatch([this](CMessage& msg) { Collect(msg); }, nMilliseconds);
    }

    // Handles messages until the stage has ended (it sends its last report).
    void PumpUntilEnded()
    {
        const uint32_t dwStart = GetTickCount();
        // Wait(0) only polls. The loop pumps messages in 10 ms slices, so the stage never waits on
        // a full queue, and gives up after 30 s.
        while (!m_pThread->Wait(0)) {
            ASSERT_LT(GetTickCount() - dwStart, 30000u) << "the stage did not end";
            Pump(10);
        }
        // The thread may post its last report just before ending, so a final dispatch collects
        // what is still queued.
        m_pQueue->DispatchPending([this](CMessage& msg) { Collect(msg); });
    }

    // Pumps until fnDone holds; false after 10 s.
    bool PumpUntil(const std::function<bool()>& fnDone)
    {
        const uint32_t dwStart = GetTickCount();
        while (!fnDone()) {
            // Unsigned subtraction keeps the elapsed time correct even if the tick counter wraps
            // around.
            if (GetTickCount() - dwStart > 10000)
                return false;
            Pump(5);
        }
        return true;
    }

    void RunToEnd()
    {
        Start();
        PumpUntilEnded();
    }

    std::vector<std::string> ErrorLines() const
    {
        std::vector<std::string> lines;
        for (const LogLine& line : m_logs)
            if (line.nKind == LOG_ERROR)
                lines.push_back(line.strText);
        return lines;
    }

    std::vector<Box> Boxes()
    {
        std::lock_guard lock(m_boxMutex);
        return m_boxes;
    }

    FakeEncoder& LoadFake(const char* pszVariant)
    {
        const std::string strPath = ExecutableFolder() + "libfake_lame_enc_" + pszVariant + ".so";
        // Held loaded here, so its state outlives the stage's own load.
        EXPECT_TRUE(m_fakeLibrary.Load(strPath)) << m_fakeLibrary.LastError();
        SetEncoderLibraryPath(strPath);
        // The fake records its calls in a state object it exports. Reset clears whatever an
        // earlier case recorded there.
        FakeEncoder* pFake = m_fakeLibrary.Function<FakeEncoderStateFn>("FakeEncoderState")();
        pFake->Reset();
        return *pFake;
    }

    fs::path m_dir;
    std::unique_ptr<CSampleRingScope> m_pRings;
    std::shared_ptr<CMessageQueue> m_pQueue;
    CConvRunState m_run;
    CConversionTask m_task;
    std::shared_ptr<CWorkerThread> m_pThread;
    int m_nResult = -1;
    std::vector<LogLine> m_logs;
    std::vector<Progress> m_progress;
    CSharedLibrary m_fakeLibrary;

private:
    // Runs on the test thread during dispatch; payloads other than log and progress are ignored.
    void Collect(CMessage& msg)
    {
        if (auto* pLog = msg.Payload<CLogPayload>())
            m_logs.push_back({pLog->nKind, pLog->strText});
        else if (auto* pProgress = msg.Payload<CProgressPayload>())
            m_progress.push_back({pProgress->fCurrent, pProgress->fOverall});
    }

    // Saved by Prepare and put back by Release.
    MessageBoxHandler m_fnOldHandler;
    std::mutex m_boxMutex;
    std::vector<Box> m_boxes;
};

// The real library, at a bitrate index, a channel count and an input rate,
// and the MP3 rate and bitrate libmp3lame chooses for them. bTag: a frame is
// big enough for LAME's Info tag (never at 8 kbit/s).
struct RealCase
{
    int16_t nBitrateIndex;
    int nChannels;
    int nRate;
    // nKbps is the bitrate the index asks for; nMp3Rate and nMp3Kbps are what the written MP3 must
    // show.
    int nKbps;
    int nMp3Rate;
    int nMp3Kbps;
    bool bTag;
};

class EncodeStreamRealTest : public EncodeStreamTest, public ::testing::WithParamInterface<RealCase>
{
};

TEST_P(EncodeStreamRealTest, WritesConstantBitrateMp3OfTheWholeRing)
{
    const RealCase& row = GetParam();
    g_settings.bitrateIndex = row.nBitrateIndex;
    m_task.m_nOutChannels = row.nChannels;
    m_task.m_nOutRate = row.nRate;
    // One second plus 777 frames, so the last chunk handed to the encoder is shorter than the
    // others.
    const uint32_t nFrames = static_cast<uint32_t>(row.nRate) + 777;  // ends in a short chunk
    FillSine(nFrames);

    RunToEnd();

    EXPECT_EQ(m_nResult, 1);
    EXPECT_TRUE(ErrorLines().empty());
    EXPECT_EQ(m_run.m_bRunning.load(), 1);
    EXPECT_EQ(m_task.m_bEncoding.load(), 0);
    // Progress counts what the encoder was given, whatever rate it writes.
    const uint64_t nTotal = uint64_t{nFrames} * row.nChannels;
    EXPECT_EQ(m_run.m_nCurrentDone.load(), nTotal);
    EXPECT_EQ(m_run.m_nOverallDone.load(), nTotal);
    // Seconds are frames over the input rate, for example 44877 / 44100, about 1.0176.
    EXPECT_NEAR(m_run.m_fCurrentSeconds.load(), static_cast<double>(nFrames) / row.nRate, 1e-3);
    EXPECT_NEAR(m_run.m_fOverallSeconds.load(), static_cast<double>(nFrames) / row.nRate, 1e-3);
    ASSERT_FALSE(m_progress.empty());
    EXPECT_FLOAT_EQ(m_progress.back().fCurrent, 100.0f);
    EXPECT_FLOAT_EQ(m_progress.back().fOverall, 100.0f);

    std::vector<std::string> infoLines;
    for (const LogLine& line : m_logs)
        if (line.nKind == LOG_INFO)
            infoLines.push_back(line.strText);
    // The info line appears only when the encoder changed the rate or the bitrate. For the row
    // asking 128 kbit/s mono at 8000 Hz, it names 8000 Hz at 64 kbit/s.
    if (row.nMp3Rate != row.nRate || row.nMp3Kbps != row.nKbps)
        EXPECT_EQ(infoLines, std::vector<std::string>{StringFormat(
                                 "The encoder chose %d Hz at %d kbit/s for the MP3 (asked: %d Hz at %d kbit/s).",
                                 row.nMp3Rate, row.nMp3Kbps, row.nRate, row.nKbps)});
    else
        EXPECT_TRUE(infoLines.empty());

    const Mp3Facts facts = InspectMp3(m_task.m_strDest);
    ASSERT_TRUE(facts.opened);
    EXPECT_EQ(facts.rate, row.nMp3Rate);
    EXPECT_EQ(facts.channels, row.nChannels);
    ASSERT_FALSE(facts.frameBitrates.empty());
    for (const int nKbps : facts.frameBitrates)
        ASSERT_EQ(nKbps, row.nMp3Kbps);
    // An MPEG layer III frame holds 1152 samples per channel at 32 kHz and above, and 576 below
    // that. The expected length is scaled to the MP3 rate: 16777 frames at 16000 Hz become 16777 *
    // 8000 / 16000 = 8388 at 8000 Hz.
    const int64_t nFrameSize = row.nMp3Rate >= 32000 ? 1152 : 576;
    const int64_t nMp3Frames = int64_t{nFrames} * row.nMp3Rate / row.nRate;
    EXPECT_EQ(facts.infoTagFirst, row.bTag);
    // With an Info tag the length must be within one frame. Without it the delay and padding stay
    // in, so three frames are allowed.
    if (row.bTag)
        EXPECT_LE(std::abs(facts.samplesPerChannel - nMp3Frames), nFrameSize);
    else  // no tag to trim the encoder's delay and padding
        EXPECT_LE(std::abs(facts.samplesPerChannel - nMp3Frames), 3 * nFrameSize);
}

INSTANTIATE_TEST_SUITE_P(
    Bitrates, EncodeStreamRealTest,
    ::testing::Values(RealCase{11, 2, 44100, 128, 44100, 128, true}, RealCase{0, 1, 16000, 8, 8000, 8, false},
                      RealCase{16, 1, 32000, 320, 32000, 320, true},
                      // The encoder's own choices.
                      RealCase{11, 1, 8000, 128, 8000, 64, true}, RealCase{11, 1, 11025, 128, 11025, 64, true},
                      RealCase{13, 2, 22050, 192, 22050, 160, true}, RealCase{16, 2, 16000, 320, 16000, 160, true},
                      RealCase{0, 2, 44100, 8, 8000, 8, false}),
    [](const ::testing::TestParamInfo<RealCase>& info) {
        // Gives names such as "128kbps_44100Hz_2ch". The rows must yield different names, and the
        // eight listed do.
        return std::to_string(info.param.nKbps) + "kbps_" + std::to_string(info.param.nRate) + "Hz_" +
               std::to_string(info.param.nChannels) + "ch";
    });

// The sound choices reach the record; the bit reservoir stays off in every mode.
TEST_F(EncodeStreamTest, FillsTheRecordFromTheSettings)
{
    // nRecordVbrQuality and nBitrate are the values the record must hold. With VBR off the bitrate
    // comes from the index; with any V level VBR is enabled and the bitrate field is 0.
    const struct
    {
        int16_t nVbrQuality, nEncoderQuality, nBitrateIndex;
        uint32_t nEnableVbr;
        int32_t nRecordVbrQuality;
        uint32_t nBitrate;
        uint16_t nQualityWord;
    } kCases[] = {
        {kVbrOff, 9, 11, 0, 0, 128, 0xF609}, {kVbrOff, 2, 13, 0, 0, 192, 0xFD02}, {0, 0, 16, 1, 0, 0, 0xFF00},
        {2, 9, 11, 1, 2, 0, 0xF609},         {9, 5, 0, 1, 9, 0, 0xFA05},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "V" << c.nVbrQuality << " q" << c.nEncoderQuality);
        // The fake library is loaded anew for each case, into a fresh folder and run state.
        Release();
        Prepare();
        FakeEncoder& fake = LoadFake("full");
        g_settings.vbrQuality = c.nVbrQuality;
        g_settings.encoderQuality = c.nEncoderQuality;
        g_settings.bitrateIndex = c.nBitrateIndex;
        FillRing(2000, [](uint32_t i) { return static_cast<int32_t>(i); });

        RunToEnd();

        ASSERT_EQ(m_nResult, 1);
        const EncoderConfig& config = fake.config;
        EXPECT_EQ(config.enableVbr, c.nEnableVbr);
        EXPECT_EQ(config.vbrQuality, c.nRecordVbrQuality);
        EXPECT_EQ(config.vbrMethod, kEncoderVbrMethodDefault);
        EXPECT_EQ(config.bitrate, c.nBitrate);
        EXPECT_EQ(config.maxBitrate, 0u);
        EXPECT_EQ(config.quality, c.nQualityWord);
        // Every row expects the reservoir disabled and the VBR header requested, whatever the
        // mode.
        EXPECT_EQ(config.disableReservoir, 1u);
        EXPECT_EQ(config.writeVbrHeader, 1u);
    }
}

// VBR through the real library: a Xing tag, the whole ring counted, and the
// encoder's choice of rate named with the V level.
TEST_F(EncodeStreamTest, WritesVariableBitrateMp3WithXingTag)
{
    const struct
    {
        int16_t nVbrQuality;
        long nMp3Rate;
    } kCases[] = {{2, 44100}, {9, 22050}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nVbrQuality);
        Release();
        Prepare();
        g_settings.vbrQuality = c.nVbrQuality;
        // 44877 frames in stereo, the same short last chunk as in the constant-bitrate test.
        const uint32_t nFrames = 44100 + 777;
        FillSine(nFrames);

        RunToEnd();

        EXPECT_EQ(m_nResult, 1);
        EXPECT_TRUE(ErrorLines().empty());
        EXPECT_EQ(m_run.m_nCurrentDone.load(), 2u * nFrames);
        ASSERT_FALSE(m_progress.empty());
        EXPECT_FLOAT_EQ(m_progress.back().fCurrent, 100.0f);
        std::vector<std::string> infoLines;
        for (const LogLine& line : m_logs)
            if (line.nKind == LOG_INFO)
                infoLines.push_back(line.strText);
        if (c.nMp3Rate == 44100)
            EXPECT_TRUE(infoLines.empty());
        else
            EXPECT_EQ(infoLines, std::vector<std::string>{StringFormat(
                                     "The encoder chose %ld Hz for the MP3 at VBR quality V%d (asked: 44100 Hz).",
                                     c.nMp3Rate, c.nVbrQuality)});

        const Mp3Facts facts = InspectMp3(m_task.m_strDest);
        ASSERT_TRUE(facts.opened);
        EXPECT_EQ(facts.rate, c.nMp3Rate);
        EXPECT_EQ(facts.tagId, "Xing");
        EXPECT_TRUE(facts.tagHasSeekTable);
        // The tag's frame count must match the frames actually found in the file.
        EXPECT_EQ(facts.tagFrames, facts.frameBitrates.size());
        // The exact length can be compared only when the rate is unchanged, since a resampled
        // stream's length shifts.
        if (c.nMp3Rate == 44100) {
            EXPECT_EQ(facts.samplesPerChannel, nFrames);
        }
    }
}

TEST_F(EncodeStreamTest, SplitsChannelsScalesSamplesAndEncodesTheShortLastChunk)
{
    struct Case
    {
        int nChannels;
        // Each encode call takes 1000 ring values. Mono gives 1000 frames per call, stereo 500 per
        // channel, and the 2500 values end with a half call of 500 or 250.
        std::vector<uint32_t> perChannel;  // chunk of 1000 samples, 2500 in the ring
        bool bRightNull;
    };
    for (const Case& c : {Case{1, {1000, 1000, 500}, true}, Case{2, {500, 500, 250}, false}}) {
        SCOPED_TRACE(c.nChannels);
        Release();
        Prepare();
        FakeEncoder& fake = LoadFake("full");
        m_task.m_nOutChannels = c.nChannels;
        // Value i is (i + 1) * 3 * 65536. The fake expects 3.0 for the first left sample and 6.0
        // for the first right, so each value reaches it divided by 65536.
        FillRing(2500, [](uint32_t i) { return static_cast<int32_t>((i + 1) * 3 * 65536); });

        RunToEnd();

        ASSERT_EQ(m_nResult, 1);
        ASSERT_EQ(fake.encodeCalls.size(), c.perChannel.size());
        for (size_t i = 0; i < c.perChannel.size(); ++i) {
            EXPECT_EQ(fake.encodeCalls[i].samplesPerChannel, c.perChannel[i]);
            EXPECT_EQ(fake.encodeCalls[i].rightNull, c.bRightNull);
        }
        EXPECT_FLOAT_EQ(fake.encodeCalls[0].firstLeft, 3.0f);
        if (c.nChannels == 2) {
            EXPECT_FLOAT_EQ(fake.encodeCalls[0].firstRight, 6.0f);
        }
        EXPECT_EQ(m_run.m_nCurrentDone.load(), 2500u);
        // Encoding must finish and close the stream before the Info tag is written by path.
        const std::vector<std::string> expected = {"init", "encode", "encode", "encode", "deinit", "close", "infotag"};
        EXPECT_EQ(fake.events, expected);
        EXPECT_EQ(fake.taggedPath, m_task.m_strDest);
        EXPECT_EQ(fs::file_size(m_task.m_strDest), 4 * fake.bytesPerCall);
    }
}

TEST_F(EncodeStreamTest, HoldsTheShortChunkUntilEarlierStagesEnd)
{
    LoadFake("full");
    // With the effects stage still marked as running, the stage encodes the two full chunks of
    // 1000 and keeps the last 500 values back.
    m_task.m_bEffecting = 1;
    FillRing(2500, [](uint32_t i) { return static_cast<int32_t>(i); });
    Start();
    ASSERT_TRUE(PumpUntil([this] { return m_run.m_nCurrentDone.load() == 2000; }));
    const uint32_t dwStart = GetTickCount();
    // 150 ms with no further progress and the worker still alive show the short chunk is being
    // held, not merely slow.
    while (GetTickCount() - dwStart < 150)
        Pump(10);
    EXPECT_EQ(m_run.m_nCurrentDone.load(), 2000u);
    EXPECT_FALSE(m_pThread->Wait(0));

    // Clearing the flag tells the stage that no more input is coming, so it encodes the held 500
    // values and ends.
    m_task.m_bEffecting = 0;
    PumpUntilEnded();
    EXPECT_EQ(m_run.m_nCurrentDone.load(), 2500u);
    EXPECT_EQ(m_nResult, 1);
}

TEST_F(EncodeStreamTest, ZeroExpectedTotalsReportZeroWhileRunningAndHundredAtTheEnd)
{
    LoadFake("full");
    m_task.m_bEffecting = 1;
    FillRing(2500, [](uint32_t i) { return static_cast<int32_t>(i); });
    // With both totals 0, the running reports must read 0 and only the final one may read 100.
    m_task.m_nTotalSamples = 0;
    m_run.m_nOverallTotal = 0;
    Start();
    // Held by the running earlier stage long enough for a few reports.
    ASSERT_TRUE(PumpUntil([this] { return m_progress.size() >= 2; }));
    m_task.m_bEffecting = 0;
    PumpUntilEnded();

    // At least the two reports seen while the stage was held, plus the final one.
    ASSERT_GE(m_progress.size(), 3u);
    for (size_t i = 0; i + 1 < m_progress.size(); ++i) {
        EXPECT_EQ(m_progress[i].fCurrent, 0.0f);
        EXPECT_EQ(m_progress[i].fOverall, 0.0f);
    }
    EXPECT_EQ(m_progress.back().fCurrent, 100.0f);
    EXPECT_EQ(m_progress.back().fOverall, 100.0f);
}

TEST_F(EncodeStreamTest, PauseTakesNothingAndReportsNothingUntilResumed)
{
    // Paused before the start, so the stage must not even take its first chunk.
    m_run.m_bPaused = 1;
    FillSine(44100);
    Start();
    const uint32_t dwStart = GetTickCount();
    while (GetTickCount() - dwStart < 400)
        Pump(20);
    EXPECT_EQ(m_run.m_nCurrentDone.load(), 0u);
    // 44100 frames in stereo, all 88200 values still in the ring after 400 ms.
    EXPECT_EQ(m_pRings->Processed().Readable(0), 88200u);
    EXPECT_TRUE(m_progress.empty());
    EXPECT_FALSE(m_pThread->Wait(0));

    m_run.m_bPaused = 0;
    PumpUntilEnded();
    EXPECT_EQ(m_nResult, 1);
    EXPECT_EQ(m_run.m_nCurrentDone.load(), 88200u);
    ASSERT_FALSE(m_progress.empty());
    EXPECT_FLOAT_EQ(m_progress.back().fCurrent, 100.0f);
}

TEST_F(EncodeStreamTest, SplitOverThreadsProgressesSmoothlyToTheEndAndKeepsTheExactLength)
{
    SetEncoderThreads(2);
    // The effects stage hands over a second of audio every 50 ms: more than
    // two blocks of frames in all, so the library splits the stream.
    const uint32_t nSecondSamples = 44100 * 2;
    constexpr uint32_t kSeconds = 10;
    m_task.m_nTotalSamples = uint64_t{nSecondSamples} * kSeconds;
    m_run.m_nOverallTotal = m_task.m_nTotalSamples;
    m_task.m_bEffecting = 1;
    // Threads are counted before the start, so the peak can be compared against this baseline.
    const size_t nThreadsBefore = SettledThreadCount();
    size_t nMostThreads = 0;
    Start();
    std::vector<int32_t> second(nSecondSamples);
    for (uint32_t nSecond = 0; nSecond < kSeconds; ++nSecond) {
        for (uint32_t i = 0; i < nSecondSamples; ++i)
            second[i] =
                static_cast<int32_t>(std::sin(2 * M_PI * 440.0 * (nSecond * 44100 + i / 2) / 44100.0) * 0x40000000);
        // Waits for room for a whole second, because a Write into a fuller ring would be cut
        // short.
        ASSERT_TRUE(PumpUntil([&] { return m_pRings->Processed().Writable() >= nSecondSamples; }));
        m_pRings->Processed().Write(second.data(), nSecondSamples);
        const uint32_t dwStart = GetTickCount();
        while (GetTickCount() - dwStart < 50)
            Pump(10);
        // The peak is sampled after each second has been handed over, while the stage is busy.
        nMostThreads = std::max(nMostThreads, ThreadCount());
    }
    m_task.m_bEffecting = 0;
    PumpUntilEnded();
    // The encoder thread setting is put back, so later tests run with 0 again.
    SetEncoderThreads(0);
    EXPECT_EQ(nMostThreads, nThreadsBefore + 3);  // the stage's and its two encoders
    EXPECT_TRUE(WaitForThreadCount(nThreadsBefore, 2000));

    EXPECT_EQ(m_nResult, 1);
    EXPECT_TRUE(ErrorLines().empty());
    // Progress follows the samples taken, in steps, up to 100.
    ASSERT_GE(m_progress.size(), 4u);
    for (size_t i = 1; i < m_progress.size(); ++i) {
        EXPECT_GE(m_progress[i].fCurrent, m_progress[i - 1].fCurrent);
        // Each report may only rise, and by no more than 40 points at a time.
        EXPECT_LE(m_progress[i].fCurrent - m_progress[i - 1].fCurrent, 40.0f);
    }
    EXPECT_FLOAT_EQ(m_progress.back().fCurrent, 100.0f);
    const Mp3FrameWalk walk = WalkMp3Frames(m_task.m_strDest);
    ASSERT_TRUE(walk.whole);
    ASSERT_TRUE(walk.hasTag);
    // The walk counts the tag frame as well, so it holds one frame more than the tag reports.
    EXPECT_EQ(walk.tagFrames, walk.frames.size() - 1);
    EXPECT_EQ(InspectMp3(m_task.m_strDest).samplesPerChannel, int64_t{44100} * kSeconds);
}

TEST_F(EncodeStreamTest, WritesTheHeaderByPathWhenTheLibraryHasNoInfoTagCall)
{
    FakeEncoder& fake = LoadFake("noinfotag");
    // Ten samples are enough to reach the end of the stream, where the header gets written.
    FillRing(10, [](uint32_t i) { return 0; });
    RunToEnd();
    EXPECT_EQ(m_nResult, 1);
    ASSERT_FALSE(fake.events.empty());
    // Without an Info-tag call in the library, the stage's last call must be the VBR header
    // written by path.
    EXPECT_EQ(fake.events.back(), "vbrheader");
    EXPECT_EQ(fake.taggedPath, m_task.m_strDest);
}

TEST_F(EncodeStreamTest, FailuresPostTheirLineStopTheBatchAndReleaseTheStream)
{
    struct Case
    {
        const char* pszName;
        std::function<void(EncodeStreamTest&)> fnSetUp;
        // A "%s" in strLine is replaced by the task's destination before the comparison.
        std::string strLine;              // the one error line; "%s" stands for the destination
        std::string strBox;               // empty: no box
        // Empty where the stage fails before any call reaches the library.
        std::vector<std::string> events;  // calls reaching the fake library
        int nResult;
        bool bOutputFile;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"missing library",
         [](EncodeStreamTest& t) { SetEncoderLibraryPath((t.m_dir / "liblame_enc.so").string()); },
         "Error loading liblame_enc.so", "Error Loading liblame_enc.so", {}, 0, false},
        {"library without functions", [](EncodeStreamTest& t) { t.LoadFake("empty"); },
         "Unable to get LAME interfaces", "Unable to Get LAME Interfaces", {}, 0, false},
        {"destination folder missing",
         [](EncodeStreamTest& t) {
             // The folder does not exist, so creating the file fails before the library is called.
             t.LoadFake("full");
             t.m_task.m_strDest = (t.m_dir / "no such folder" / "out.mp3").string();
         },
         "Error creating file %s: No such file or directory", "", {}, 0, false},
        {"stream refused", [](EncodeStreamTest& t) { t.LoadFake("full").initResult = 2; },
         "Error opening encoding stream (2)", "", {"init", "close"}, 0, true},
        {"encoding fails", [](EncodeStreamTest& t) { t.LoadFake("full").encodeResult = 6; },
         "beEncodeChunk() failed (6)", "", {"init", "encode", "close"}, 0, true},
        {"finishing fails", [](EncodeStreamTest& t) { t.LoadFake("full").deinitResult = 6; },
         "beExitStream failed (6)", "", {"init", "encode", "deinit", "close", "infotag"}, 1, true},
        {"disk full",
         [](EncodeStreamTest& t) {
             t.LoadFake("full");
             // On Linux, /dev/full opens normally but every write fails with ENOSPC. Since the
             // device exists, the output file check also holds.
             t.m_task.m_strDest = "/dev/full";
         },
         "Output file write error: No space left on device", "", {"init", "encode", "deinit", "close", "infotag"}, 1, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        Release();
        Prepare();
        c.fnSetUp(*this);
        FillRing(10, [](uint32_t i) { return static_cast<int32_t>(i); });

        RunToEnd();

        std::string strLine = c.strLine;
        if (const size_t nAt = strLine.find("%s"); nAt != std::string::npos)
            strLine.replace(nAt, 2, m_task.m_strDest);
        EXPECT_EQ(ErrorLines(), std::vector<std::string>{strLine});
        // Every failure must stop the batch and release the stream, even where the result is 1.
        EXPECT_EQ(m_run.m_bRunning.load(), 0);
        EXPECT_EQ(m_task.m_bEncoding.load(), 0);
        EXPECT_EQ(m_nResult, c.nResult);
        const std::vector<Box> boxes = Boxes();
        if (c.strBox.empty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].strText, c.strBox);
            EXPECT_EQ(boxes[0].nType, MB_OK | MB_ICONERROR);
        }
        // Events are checked only when a fake library exposing beInitStream is still loaded, which
        // leaves out the missing-library and empty-library cases.
        if (m_fakeLibrary.IsLoaded() && m_fakeLibrary.Symbol("beInitStream")) {
            EXPECT_EQ(m_fakeLibrary.Function<FakeEncoderStateFn>("FakeEncoderState")()->events, c.events);
        }
        // The output file must exist only in the cases where it was created.
        EXPECT_EQ(fs::exists(m_task.m_strDest), c.bOutputFile);
    }
}

}  // namespace
