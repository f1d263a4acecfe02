// SPDX-License-Identifier: GPL-3.0-or-later
// A track's ReplayGain in the LAME tag of a real tag frame, read back by
// the tests' own frame walker as a player would read it.
#include <cmath>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "lame_enc/LamePtr.h"
#include "lame_enc/TrackGainTag.h"
#include "lame_enc/WholeStreamTag.h"
#include "tests/support/Mp3Frames.h"
#include "tests/support/TempHome.h"

namespace {

// The tag frame of a second of quiet tone at 128 kbit/s.
std::vector<uint8_t> MakeTagFrame()
{
    LamePtr pLame(lame_init());
    lame_set_in_samplerate(pLame.get(), 44100);
    lame_set_brate(pLame.get(), 128);
    lame_set_bWriteVbrTag(pLame.get(), 1);
    EXPECT_EQ(lame_init_params(pLame.get()), 0);
    std::vector<float> samples(44100);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(1000.0 * std::sin(i * 0.1));
    std::vector<uint8_t> output(samples.size() * 5 / 4 + 7200);
    EXPECT_GE(lame_encode_buffer_ieee_float(pLame.get(), samples.data(), samples.data(),
                                            static_cast<int>(samples.size()), output.data(),
                                            static_cast<int>(output.size())),
              0);
    EXPECT_GE(lame_encode_flush(pLame.get(), output.data(), static_cast<int>(output.size())), 0);
    return ReadTagFrame(pLame.get());
}

TEST(TrackGainTagTest, GainAndPeakReadBackFromAValidTag)
{
    const std::vector<uint8_t> original = MakeTagFrame();
    ASSERT_GT(original.size(), 200u);
    const struct
    {
        float gainDb;
        float peak;
        uint16_t field;  // name radio, set automatically, sign, tenths
        uint32_t peakField;
    } kCases[] = {
        {-3.21f, 0.912345f, 0x2C00 | 0x200 | 32, 7653305},
        {5.0f, 0.25f, 0x2C00 | 50, 1 << 21},
        {0.0f, 1.0f, 0x2C00, 1 << 23},
        // Beyond what the field holds.
        {-70.0f, 1.5f, 0x2C00 | 0x200 | 511, 3 << 22},
        {70.0f, 0.0f, 0x2C00 | 511, 0},
    };
    CTempHome home;
    const std::string strPath = (home.Path() / "tag.mp3").string();
    for (const auto& testCase : kCases) {
        SCOPED_TRACE(testCase.gainDb);
        std::vector<uint8_t> frame = original;
        ASSERT_TRUE(PatchTrackGain(frame, testCase.gainDb, testCase.peak));
        std::ofstream(strPath, std::ios::binary).write(reinterpret_cast<const char*>(frame.data()), frame.size());
        const Mp3FrameWalk walk = WalkMp3Frames(strPath);
        ASSERT_TRUE(walk.hasTag);
        EXPECT_EQ(walk.radioGain, testCase.field);
        EXPECT_EQ(walk.peak, testCase.peakField);
        EXPECT_EQ(walk.tagCrc, walk.computedTagCrc);
        // Only the two fields and the CRC change.
        size_t nChanged = 0;
        for (size_t i = 0; i < frame.size(); ++i)
            nChanged += frame[i] != original[i];
        EXPECT_LE(nChanged, 8u);
    }
}

TEST(TrackGainTagTest, AFrameWithoutTheExtensionIsLeftAlone)
{
    std::vector<uint8_t> frame = MakeTagFrame();
    ASSERT_GT(frame.size(), 200u);
    frame.resize(150);  // cut before the LAME extension ends
    const std::vector<uint8_t> cut = frame;
    EXPECT_FALSE(PatchTrackGain(frame, -3.0f, 0.5f));
    EXPECT_EQ(frame, cut);
    std::vector<uint8_t> empty;
    EXPECT_FALSE(PatchTrackGain(empty, -3.0f, 0.5f));
}

}  // namespace
