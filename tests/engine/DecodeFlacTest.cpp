// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>

#include "engine/ConversionTask.h"
#include "engine/DecodeWords.h"
#include "platform/Tick.h"
#include "settings/ConversionSettings.h"
#include "tests/engine/DecodeHarness.h"
#include "tests/support/FlacFixture.h"
#include "tests/support/TempHome.h"

namespace {

using std::chrono::seconds;
using testing::ElementsAre;

// The line of a decoder stopped by the batch, with where it stopped.
const auto kAbortedState = testing::AllOf(
    testing::Field(&LogLine::nKind, LOG_ERROR),
    testing::Field(&LogLine::strText,
                   testing::MatchesRegex("Decoding stopped at [0-9]+:[0-9][0-9]: the conversion was stopped\\.")));

// Each test writes its fixtures into a folder inside its own temporary home. m_folder is declared
// after m_home, so the home exists when MakeDir runs.
class DecodeFlacTest : public testing::Test
{
protected:
    // Writes a fixture into the test's own folder and returns its path.
    std::string WriteFixture(const std::string& strName, const FlacFixtureShape& shape)
    {
        const std::string strPath = (m_folder / strName).string();
        // A fixture that cannot be written fails the test, but its path is still returned.
        EXPECT_TRUE(WriteFlacFixture(strPath, shape)) << strName;
        return strPath;
    }

    CTempHome m_home;
    std::filesystem::path m_folder = m_home.MakeDir("flac");
};

// Frames 0..nFrames-1 of nChannels whose values tell channel and index apart
// and survive the mask at 16 bits (multiples of 64).
std::vector<int32_t> TaggedSamples(uint32_t nFrames, uint32_t nChannels)
{
    // (i * 7 + c * 131) % 1000 - 500 lies in -500..499, so times 64 the values fit in 16 bits with
    // the low six bits zero. For example, frame 1 of channel 2 gives (7 + 262 - 500) * 64 =
    // -14784.
    std::vector<int32_t> samples;
    for (uint32_t i = 0; i < nFrames; ++i)
        for (uint32_t c = 0; c < nChannels; ++c)
            samples.push_back((static_cast<int32_t>((i * 7 + c * 131) % 1000) - 500) * 64);
    return samples;
}

std::vector<int32_t> Expected(const std::vector<int32_t>& samples, uint32_t nBitsPerSample)
{
    // Passes each sample through LeftJustifiedMasked at the given width to build the ring contents
    // the decoder should produce.
    std::vector<int32_t> expected;
    for (int32_t nSample : samples)
        expected.push_back(LeftJustifiedMasked(nSample, nBitsPerSample));
    return expected;
}

struct SampleValueCase
{
    uint32_t bitsPerSample;
    int32_t source;
    // Left-justified means shifted up by 32 minus the width, so 16-bit 0x1234 becomes 0x12340000.
    // With speechFilter on, the cases keep only the top ten bits, turning the same value into
    // 0x12000000.
    uint32_t inRing;
    bool speechFilter = true;  // off: the mask keeps every bit
};

class DecodeSampleValueTest : public DecodeFlacTest, public testing::WithParamInterface<SampleValueCase>
{
};

TEST_P(DecodeSampleValueTest, ReachesTheRingLeftJustifiedAndMasked)
{
    const SampleValueCase& c = GetParam();
    FlacFixtureShape shape;
    shape.channels = 1;
    shape.bitsPerSample = c.bitsPerSample;
    shape.blockSize = 16;
    // 40 samples in blocks of 16: two full blocks and a short one of 8.
    shape.samples.assign(40, c.source);
    CDecodeHarness harness;
    CConversionTask task = MakeDecodeTask(WriteFixture("value.flac", shape), 1, static_cast<uint8_t>(c.bitsPerSample));
    // speechFilter is a global setting. It is put back to true right after the decode and before
    // any check, so later tests see the default.
    g_settings.speechFilter = c.speechFilter;

    const DecodeOutcome outcome = harness.DecodeDrained(task);
    g_settings.speechFilter = true;

    // 1 means success; a complete decode logs nothing and leaves the run state running.
    EXPECT_EQ(outcome.nResult, 1);
    EXPECT_THAT(outcome.logs, testing::IsEmpty());
    EXPECT_TRUE(outcome.bStillRunning);
    EXPECT_EQ(outcome.samples, std::vector<int32_t>(40, static_cast<int32_t>(c.inRing)));
}

// Negative values keep their sign bits, as 8-bit -1 becomes 0xFF000000. A 32-bit sample needs no
// shift, so with the filter off -0x7FFFFFFF stays 0x80000001.
INSTANTIATE_TEST_SUITE_P(
    Values, DecodeSampleValueTest,
    testing::Values(SampleValueCase{16, 0x1234, 0x12000000u}, SampleValueCase{24, 0x7FFFFF, 0x7FC00000u},
                    SampleValueCase{8, -1, 0xFF000000u}, SampleValueCase{16, -2, 0xFFC00000u},
                    SampleValueCase{24, -0x800000, 0x80000000u}, SampleValueCase{12, 0x7FF, 0x7FC00000u},
                    SampleValueCase{32, 0x7FFFFFFF, 0x7FC00000u}, SampleValueCase{16, 0x1234, 0x12340000u, false},
                    SampleValueCase{24, 0x7FFFFF, 0x7FFFFF00u, false}, SampleValueCase{16, -2, 0xFFFE0000u, false},
                    SampleValueCase{8, -1, 0xFF000000u, false}, SampleValueCase{32, -0x7FFFFFFF, 0x80000001u, false}));

// Three channels in blocks of 256 with 17 frames left over, so the last block is short. The ring
// must hold the samples frame after frame with the channels interleaved.
TEST_F(DecodeFlacTest, InterleavesChannelsFrameByFrameAcrossBlocks)
{
    FlacFixtureShape shape;
    shape.channels = 3;
    shape.blockSize = 256;
    shape.samples = TaggedSamples(3 * 256 + 17, 3);
    CDecodeHarness harness;
    CConversionTask task = MakeDecodeTask(WriteFixture("tagged.flac", shape), 3, 16);

    const DecodeOutcome outcome = harness.DecodeDrained(task);

    EXPECT_EQ(outcome.nResult, 1);
    EXPECT_EQ(outcome.samples, Expected(shape.samples, 16));
    // Every decoding call releases what it held.
    EXPECT_EQ(task.m_pDecodeBuffer, nullptr);
    EXPECT_EQ(task.m_pSourceFile, nullptr);
}

TEST_F(DecodeFlacTest, BlockWaitsForRoomAndIsWrittenWhole)
{
    FlacFixtureShape shape;
    shape.blockSize = 4096;
    shape.samples = TaggedSamples(4096, 2);
    // A 16384-sample ring, and a block of 4096 frames of 2 channels, which is 8192 samples.
    CDecodeHarness harness(16384);
    // Leave room for one sample less than the block's 8,192.
    const std::vector<int32_t> filler(16383 - 8191, 7);
    // The filler is 8192 samples, which by the arithmetic above leaves room for 8191, one short of
    // the block.
    ASSERT_EQ(harness.Ring().Write(filler.data(), static_cast<uint32_t>(filler.size())), filler.size());
    CConversionTask task = MakeDecodeTask(WriteFixture("block.flac", shape), 2, 16);

    // DecodeFlac blocks until there is room, so it runs on another thread.
    auto decoding = std::async(std::launch::async, [&] { return task.DecodeFlac(); });
    SleepMs(100);
    // After 100 ms the ring still holds only the filler, because a block is written whole or not
    // at all.
    EXPECT_EQ(harness.Ring().Readable(0), filler.size()) << "part of a block was written";
    int32_t nFirst = 0;
    // Reading one sample frees the missing slot, so the decoder can write its block and finish.
    harness.Ring().Read(&nFirst, 1, 0);
    ASSERT_EQ(decoding.wait_for(seconds(10)), std::future_status::ready);

    EXPECT_EQ(decoding.get(), 1);
    // The ring then holds the filler minus the sample read, followed by the whole block.
    std::vector<int32_t> expected(filler.begin() + 1, filler.end());
    const std::vector<int32_t> block = Expected(shape.samples, 16);
    expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_EQ(harness.DrainRing(), expected);
}

TEST_F(DecodeFlacTest, ClearingRunningWhileWaitingForRoomAbortsWithTheDecoderState)
{
    FlacFixtureShape shape;
    shape.samples = TaggedSamples(4096, 2);
    // Stopping the batch while the decoder waits for room must return 0 with the aborted-state
    // line, and nothing of the pending block may reach the ring.
    CDecodeHarness harness(8192);
    CConversionTask task = MakeDecodeTask(WriteFixture("wait.flac", shape), 2, 16);

    auto decoding = std::async(std::launch::async, [&] { return task.DecodeFlac(); });
    SleepMs(50);
    // Clearing the running flag is how the batch stops, and the waiting decoder must notice it.
    harness.RunState().m_bRunning.store(0);
    ASSERT_EQ(decoding.wait_for(seconds(10)), std::future_status::ready);

    EXPECT_EQ(decoding.get(), 0);
    EXPECT_THAT(harness.TakeLogs(), ElementsAre(kAbortedState));
    EXPECT_EQ(harness.Ring().Readable(0), 0u);
}

TEST_F(DecodeFlacTest, MissingSourceIsReported)
{
    CDecodeHarness harness;
    const std::string strPath = (m_folder / "absent.flac").string();
    CConversionTask task = MakeDecodeTask(strPath, 2, 16);

    const DecodeOutcome outcome = harness.DecodeDrained(task);

    EXPECT_EQ(outcome.nResult, 0);
    EXPECT_FALSE(outcome.bStillRunning);
    // A source that cannot be opened gives one error line naming its path and stops the run state,
    // while the decode buffer is still released.
    EXPECT_THAT(outcome.logs, ElementsAre(LogLine{LOG_ERROR, "Error opening file " + strPath}));
    EXPECT_EQ(task.m_pDecodeBuffer, nullptr);
}

TEST_F(DecodeFlacTest, CorruptFrameStopsWithTheErrorAndTheState)
{
    FlacFixtureShape shape;
    // 4 * 4096 frames of a stereo 16-bit sine.
    shape.samples = MakeSine(4 * 4096, 2, 16, 44100, 440.0, 0.5);
    const std::string strPath = WriteFixture("corrupt.flac", shape);
    {
        // Flip bits in the middle of the audio: the frame's checksum fails.
        std::fstream file(strPath, std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(0, std::ios::end);
        // tellg at the end gives the file size, and half of it falls inside the audio frames.
        const std::streamoff nMiddle = file.tellg() / 2;
        file.seekg(nMiddle);
        const char chOld = static_cast<char>(file.get());
        file.seekp(nMiddle);
        // XOR with 0x5A flips four bits of that byte in place; the stream closes and flushes at
        // the brace.
        file.put(static_cast<char>(chOld ^ 0x5A));
    }
    CDecodeHarness harness;
    CConversionTask task = MakeDecodeTask(strPath, 2, 16);

    const DecodeOutcome outcome = harness.DecodeDrained(task);

    EXPECT_EQ(outcome.nResult, 0);
    EXPECT_FALSE(outcome.bStillRunning);
    // libFLAC may report more than one error from data it already holds
    // before the next read aborts.
    ASSERT_GE(outcome.logs.size(), 2u);
    // The first line names the damage and a time under ten seconds in m:ss form.
    EXPECT_THAT(outcome.logs.front().strText, testing::MatchesRegex("The file is damaged: .* at 0:0[0-9]\\."));
    for (const LogLine& line : outcome.logs)
        EXPECT_EQ(line.nKind, LOG_ERROR);
    // The last line is the stop with its position.
    EXPECT_THAT(outcome.logs.back(), kAbortedState);
    // The frames before the damage arrive intact; nothing of the damaged one.
    const std::vector<int32_t> expected = Expected(shape.samples, 16);
    ASSERT_LT(outcome.samples.size(), expected.size());
    // What arrived must be a prefix of the expected samples.
    EXPECT_TRUE(std::equal(outcome.samples.begin(), outcome.samples.end(), expected.begin()));
}

TEST_F(DecodeFlacTest, SourceCutShortFailsSayingHowMuchWasDecoded)
{
    FlacFixtureShape shape;
    shape.samples = MakeSine(10 * 4096, 2, 16, 44100, 440.0, 0.5);
    const std::string strWhole = WriteFixture("whole.flac", shape);
    std::ifstream whole(strWhole, std::ios::binary);
    const std::string strBytes((std::istreambuf_iterator<char>(whole)), {});
    // An interrupted copy, cut where libFLAC sees a clean end (it reports a
    // lost sync for some other cuts, which fail as stream errors): inside
    // the audio, and right after STREAMINFO.
    for (const size_t nKept : {strBytes.size() / 2, size_t{4 + 4 + 34}}) {
        SCOPED_TRACE(nKept);
        const std::string strCut = (m_folder / "cut.flac").string();
        // trunc makes each pass start from an empty file, and only nKept bytes are written.
        std::ofstream(strCut, std::ios::binary | std::ios::trunc).write(strBytes.data(), static_cast<long>(nKept));
        CDecodeHarness harness;
        CConversionTask task = MakeDecodeTask(strCut, 2, 16);

        const DecodeOutcome outcome = harness.DecodeDrained(task);

        EXPECT_EQ(outcome.nResult, 0);
        EXPECT_FALSE(outcome.bStillRunning);
        // With two channels, frames are half the ring's count; 40960 is the 10 * 4096 frames in
        // the whole file.
        const size_t nDecoded = outcome.samples.size() / 2;
        EXPECT_LT(nDecoded, 10u * 4096);
        EXPECT_THAT(outcome.logs, ElementsAre(LogLine{LOG_ERROR, "Decoded " + std::to_string(nDecoded) +
                                                                     " of 40960 samples: the file ends early."}));
        const std::vector<int32_t> expected = Expected(shape.samples, 16);
        EXPECT_TRUE(std::equal(outcome.samples.begin(), outcome.samples.end(), expected.begin()));
    }
}

struct MismatchCase
{
    int32_t taskChannels;
    uint8_t taskBits;
    const char* line;
};

class DecodeMismatchTest : public DecodeFlacTest, public testing::WithParamInterface<MismatchCase>
{
};

// The file is stereo 16-bit; the task says otherwise.
TEST_P(DecodeMismatchTest, FrameUnlikeTheTaskStopsBeforeAnythingIsWritten)
{
    const MismatchCase& c = GetParam();
    FlacFixtureShape shape;
    shape.samples = TaggedSamples(5000, 2);
    CDecodeHarness harness;
    CConversionTask task = MakeDecodeTask(WriteFixture("stereo.flac", shape), c.taskChannels, c.taskBits);

    const DecodeOutcome outcome = harness.DecodeDrained(task);

    EXPECT_EQ(outcome.nResult, 0);
    EXPECT_FALSE(outcome.bStillRunning);
    EXPECT_THAT(outcome.logs, ElementsAre(LogLine{LOG_ERROR, c.line}, kAbortedState));
    EXPECT_THAT(outcome.samples, testing::IsEmpty());
}

// Both directions fail: fewer or more channels, and wider or narrower samples, than the file
// holds.
INSTANTIATE_TEST_SUITE_P(Cases, DecodeMismatchTest,
                         testing::Values(MismatchCase{1, 16, "Frame has 2 channel(s), expected 1."},
                                         MismatchCase{6, 16, "Frame has 2 channel(s), expected 6."},
                                         MismatchCase{2, 24, "Frame has 16 bits per sample, expected 24."},
                                         MismatchCase{2, 8, "Frame has 16 bits per sample, expected 8."}));

// The bytes of a FLAC file after its metadata: its frames.
std::string FramesOf(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    std::string strBytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    size_t nPos = 4;  // "fLaC"
    bool bLast = false;
    while (!bLast && nPos + 4 <= strBytes.size()) {
        const auto* p = reinterpret_cast<const unsigned char*>(strBytes.data() + nPos);
        bLast = (p[0] & 0x80) != 0;
        nPos += 4 + ((size_t{p[1]} << 16) | (size_t{p[2]} << 8) | p[3]);
    }
    // std::min keeps substr in range when a length points past the end of the file.
    return strBytes.substr(std::min(nPos, strBytes.size()));
}

// Two mono blocks of 1000 frames are followed by stereo frames that bring no metadata of their
// own. Every mono sample must arrive, and decoding stops at the first stereo frame.
TEST_F(DecodeFlacTest, ChannelCountChangingMidStreamStopsAtTheChange)
{
    FlacFixtureShape mono;
    mono.channels = 1;
    mono.blockSize = 1000;
    mono.samples = TaggedSamples(2000, 1);
    FlacFixtureShape stereo;
    stereo.samples = TaggedSamples(1000, 2);
    const std::string strPath = WriteFixture("mono.flac", mono);
    const std::string strStereoFrames = FramesOf(WriteFixture("stereo.flac", stereo));
    // Append mode puts the stereo frames after the mono file's last frame.
    std::ofstream(strPath, std::ios::binary | std::ios::app) << strStereoFrames;
    CDecodeHarness harness;
    CConversionTask task = MakeDecodeTask(strPath, 1, 16);

    const DecodeOutcome outcome = harness.DecodeDrained(task);

    EXPECT_EQ(outcome.nResult, 0);
    EXPECT_THAT(outcome.logs, ElementsAre(LogLine{LOG_ERROR, "Frame has 2 channel(s), expected 1."}, kAbortedState));
    EXPECT_EQ(outcome.samples, Expected(mono.samples, 16));
}

struct LargeBlockCase
{
    uint32_t channels;
    uint32_t bitsPerSample;
    uint32_t blockSize;
};

class DecodeLargeBlockTest : public DecodeFlacTest, public testing::WithParamInterface<LargeBlockCase>
{
};

TEST_P(DecodeLargeBlockTest, IsDecodedExactly)
{
    const LargeBlockCase& c = GetParam();
    FlacFixtureShape shape;
    shape.channels = c.channels;
    shape.bitsPerSample = c.bitsPerSample;
    shape.blockSize = c.blockSize;
    // Two whole blocks and a short last one.
    shape.samples = MakeSine(2 * c.blockSize + 1000, c.channels, c.bitsPerSample, 44100, 997.0, 0.9);
    CDecodeHarness harness;
    CConversionTask task =
        MakeDecodeTask(WriteFixture("large.flac", shape), static_cast<int32_t>(c.channels), c.bitsPerSample);

    const DecodeOutcome outcome = harness.DecodeDrained(task);

    EXPECT_EQ(outcome.nResult, 1);
    EXPECT_THAT(outcome.logs, testing::IsEmpty());
    // Comparing with == and a short message keeps a failure from printing over a million samples:
    // 8 * (2 * 65535 + 1000) = 1056560 in the last case.
    EXPECT_TRUE(outcome.samples == Expected(shape.samples, c.bitsPerSample)) << "decoded samples differ";
}

// 65535 is the largest FLAC block size, and 8 channels at 24 bits is the widest frame these cases
// try.
INSTANTIATE_TEST_SUITE_P(Sizes, DecodeLargeBlockTest,
                         testing::Values(LargeBlockCase{2, 16, 32768}, LargeBlockCase{2, 16, 65535},
                                         LargeBlockCase{8, 24, 65535}));

struct BadTaskCase
{
    int32_t channels;
    uint8_t bitsPerSample;
    const char* line;
};

class DecodeBadTaskTest : public DecodeFlacTest, public testing::WithParamInterface<BadTaskCase>
{
};

TEST_P(DecodeBadTaskTest, IsRefusedWithAnErrorLine)
{
    const BadTaskCase& c = GetParam();
    FlacFixtureShape shape;
    shape.samples = TaggedSamples(100, 2);
    CDecodeHarness harness;
    CConversionTask task = MakeDecodeTask(WriteFixture("any.flac", shape), c.channels, c.bitsPerSample);

    const DecodeOutcome outcome = harness.DecodeDrained(task);

    EXPECT_EQ(outcome.nResult, 0);
    EXPECT_FALSE(outcome.bStillRunning);
    // Channel counts of -1, 0 and 9 and widths of 0 and 33 are refused in one line, without the
    // aborted-state line that the mismatch cases end with; 8 channels and 32 bits pass in tests
    // above.
    EXPECT_THAT(outcome.logs, ElementsAre(LogLine{LOG_ERROR, c.line}));
    EXPECT_THAT(outcome.samples, testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeBadTaskTest,
                         testing::Values(BadTaskCase{-1, 0, "Cannot decode -1 channels of 0 bits per sample."},
                                         BadTaskCase{0, 16, "Cannot decode 0 channels of 16 bits per sample."},
                                         BadTaskCase{9, 16, "Cannot decode 9 channels of 16 bits per sample."},
                                         BadTaskCase{2, 0, "Cannot decode 2 channels of 0 bits per sample."},
                                         BadTaskCase{2, 33, "Cannot decode 2 channels of 33 bits per sample."}));

TEST(DecodeWords, TheLogSaysWhatWentWrongAndWhereInWords)
{
    // Seconds are cut down, not rounded: 83.5 s is 1:23 and 0.2 s is 0:00.
    EXPECT_EQ(DamageText(FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC, 83.5), "The file is damaged: lost sync at 1:23.");
    EXPECT_EQ(DamageText(FLAC__STREAM_DECODER_ERROR_STATUS_FRAME_CRC_MISMATCH, 0.2),
              "The file is damaged: a frame that fails its checksum at 0:00.");
    // Past an hour the form is h:mm:ss, since 3725 s = 3600 + 120 + 5 gives 1:02:05.
    EXPECT_EQ(DecoderStopText(FLAC__STREAM_DECODER_MEMORY_ALLOCATION_ERROR, 3725.0),
              "Decoding stopped at 1:02:05: Cannot allocate memory.");
    // 61 s is 1:01, and READ_FRAME as the decoder's stop state is worded as a damaged file.
    EXPECT_EQ(DecoderStopText(FLAC__STREAM_DECODER_READ_FRAME, 61.0), "Decoding stopped at 1:01: the file is damaged.");
}

}  // namespace
