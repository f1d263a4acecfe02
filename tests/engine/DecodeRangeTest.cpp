// SPDX-License-Identifier: GPL-3.0-or-later
// A track of an album image: exactly its samples, found by seeking.
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ConversionTask.h"
#include "tests/engine/DecodeHarness.h"
#include "tests/support/FlacFixture.h"
#include "tests/support/TempHome.h"

namespace {

using testing::ElementsAre;

// Frame i of channel c holds a value that tells it from its neighbours
// after the ten-bit mask: a range off by one sample shows.
std::vector<int32_t> CountingSamples(uint32_t nFrames, uint32_t nChannels)
{
    // With 16 bits each step of 64 moves one unit in the ten bits kept by LeftJustifiedMasked, so
    // neighbouring frames always differ. Channel 1 runs 300 ahead: frame 0 is -32768 on channel 0
    // and (300 - 512) * 64 = -13568 on channel 1. Values repeat every 1024 frames.
    std::vector<int32_t> samples;
    for (uint32_t i = 0; i < nFrames; ++i)
        for (uint32_t c = 0; c < nChannels; ++c)
            samples.push_back((static_cast<int32_t>((i + c * 300) % 1024) - 512) * 64);
    return samples;
}

class DecodeRangeTest : public testing::Test
{
protected:
    std::string WriteImage(const FlacFixtureShape& shape)
    {
        const std::string strPath = (m_home.MakeDir("image") / "Album.flac").string();
        // EXPECT rather than ASSERT, so the path is still returned and the decode then fails on
        // the missing file.
        EXPECT_TRUE(WriteFlacFixture(strPath, shape));
        return strPath;
    }

    CTempHome m_home;
};

TEST_F(DecodeRangeTest, ATrackGetsExactlyItsOwnSamples)
{
    // first and end are frame indices with end exclusive: "one sample" asks for frame 12345 alone,
    // which is two interleaved values. The CD case runs from 5292 to 17640.
    const struct
    {
        const char* pszName;
        uint32_t blockSize;
        uint64_t first;
        uint64_t end;
    } kCases[] = {
        {"inside blocks at both ends", 4096, 5000, 9001},        {"from the start to inside a block", 4096, 0, 4097},
        {"from a block boundary to the end", 4096, 8192, 20000}, {"one sample", 1152, 12345, 12346},
        {"CD frames at 44.1 kHz", 4608, 588 * 9, 588 * 30},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        FlacFixtureShape shape;
        shape.blockSize = c.blockSize;
        shape.samples = CountingSamples(20000, 2);
        // A new harness per case gives a fresh ring, queue and run state, and sets the global
        // again.
        CDecodeHarness harness;
        CConversionTask task = MakeDecodeTask(WriteImage(shape), 2, 16);
        task.m_nTrack = 2;
        task.m_nFirstSample = c.first;
        task.m_nEndSample = c.end;

        const DecodeOutcome outcome = harness.DecodeDrained(task);

        EXPECT_EQ(outcome.nResult, 1);
        EXPECT_THAT(outcome.logs, testing::IsEmpty());
        std::vector<int32_t> expected;
        // Indices are doubled for the interleaved stereo values: first 5000 and end 9001 give
        // values 10000 to 18001, that is 8002 values or 4001 frames.
        for (size_t i = c.first * 2; i < c.end * 2; ++i)
            expected.push_back(LeftJustifiedMasked(shape.samples[i], 16));
        // A size mismatch ends the whole test here, so the remaining cases do not run.
        ASSERT_EQ(outcome.samples.size(), expected.size());
        EXPECT_EQ(outcome.samples, expected);
        // Even after a success the task must not keep its source file open.
        EXPECT_EQ(task.m_pSourceFile, nullptr);
    }
}

TEST_F(DecodeRangeTest, ARangeTheFileDoesNotHoldFails)
{
    FlacFixtureShape shape;
    shape.samples = CountingSamples(10000, 2);
    const std::string strPath = WriteImage(shape);
    const struct
    {
        uint64_t first;
        uint64_t end;
        const char* pszError;
    } kCases[] = {
        {9000, 10001, "Track 3 ends at sample 10001, past the end of the file (10000 samples)."},
        {500, 500, "Track 3 holds no samples."},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszError);
        CDecodeHarness harness;
        CConversionTask task = MakeDecodeTask(strPath, 2, 16);
        task.m_nTrack = 3;
        task.m_nFirstSample = c.first;
        task.m_nEndSample = c.end;

        const DecodeOutcome outcome = harness.DecodeDrained(task);

        // A refused range must stop the batch, post exactly its one error line and deliver no
        // samples.
        EXPECT_EQ(outcome.nResult, 0);
        EXPECT_FALSE(outcome.bStillRunning);
        EXPECT_THAT(outcome.logs, ElementsAre(LogLine{LOG_ERROR, c.pszError}));
        EXPECT_TRUE(outcome.samples.empty());
    }

    // Cut short after STREAMINFO was written: a short track is no success.
    std::filesystem::resize_file(strPath, std::filesystem::file_size(strPath) / 2);
    CDecodeHarness harness;
    CConversionTask task = MakeDecodeTask(strPath, 2, 16);
    task.m_nEndSample = 9000;
    const DecodeOutcome outcome = harness.DecodeDrained(task);
    EXPECT_EQ(outcome.nResult, 0);
    EXPECT_FALSE(outcome.bStillRunning);
    ASSERT_FALSE(outcome.logs.empty());
    EXPECT_EQ(outcome.logs[0].nKind, LOG_ERROR);
    EXPECT_LT(outcome.samples.size(), 9000u * 2);
}

TEST_F(DecodeRangeTest, ADamagedImageFailsInWords)
{
    FlacFixtureShape shape;
    shape.samples = CountingSamples(40000, 2);
    const struct
    {
        const char* pszName;
        std::function<void(const std::string&)> fnDamage;
        const char* pszFirstLine;  // a pattern
    } kCases[] = {
        {"cut before the track",
         [](const std::string& strPath) {
             // The track covers frames 30000 to 40000, the last quarter of a 40000-frame image, so
             // halving the file removes all of it.
             std::filesystem::resize_file(strPath, std::filesystem::file_size(strPath) / 2);
         },
         "Decoding stopped at 0:00: the decoder failed\\."},
        {"no stream marker",
         [](const std::string& strPath) {
             // Overwrites the first four bytes of the file, where the stream marker is.
             std::fstream(strPath, std::ios::in | std::ios::out | std::ios::binary).write("RIFF", 4);
         },
         "The file is damaged: lost sync at 0:00\\."},
        {"a frame inside the track",
         [](const std::string& strPath) {
             std::fstream file(strPath, std::ios::in | std::ios::out | std::ios::binary);
             // The pattern's exact landing place inside the frame data is not fixed, so the
             // expected line accepts any cause between the fixed words.
             file.seekp(static_cast<std::streamoff>(std::filesystem::file_size(strPath) * 7 / 8));
             file.write("\xA5\x5A\xA5\x5A", 4);
         },
         "The file is damaged: .* at 0:00\\."},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        // Each case damages the file, so each one writes a fresh image over the same path first.
        const std::string strPath = WriteImage(shape);
        c.fnDamage(strPath);
        CDecodeHarness harness;
        CConversionTask task = MakeDecodeTask(strPath, 2, 16);
        task.m_nTrack = 4;
        task.m_nFirstSample = 30000;
        task.m_nEndSample = 40000;

        const DecodeOutcome outcome = harness.DecodeDrained(task);

        EXPECT_EQ(outcome.nResult, 0);
        ASSERT_FALSE(outcome.logs.empty());
        // MatchesRegex must match the whole line, so the patterns escape their final dot.
        EXPECT_THAT(outcome.logs.front().strText, testing::MatchesRegex(c.pszFirstLine));
        // libFLAC's own state names mean nothing to users.
        for (const LogLine& line : outcome.logs) {
            EXPECT_EQ(line.nKind, LOG_ERROR);
            EXPECT_THAT(line.strText, testing::Not(testing::HasSubstr("FLAC__")));
        }
    }
}

}  // namespace
