// SPDX-License-Identifier: GPL-3.0-or-later
// The split encoder's threads when a block fails or the stream is dropped
// half-way: the failure reaches the caller and no thread outlives it.
#include <chrono>
#include <cmath>
#include <memory>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "lame_enc/EncoderSetup.h"
#include "lame_enc/SplitEncoder.h"
#include "tests/support/ThreadCount.h"

namespace {

EncoderConfig MakeConfig()
{
    EncoderConfig config{};
    config.configKind = kEncoderConfigKind;
    config.recordVersion = kEncoderConfigVersion;
    config.recordSize = kEncoderConfigSize;
    config.sampleRate = 44100;
    config.mode = kEncoderModeStereo;
    config.bitrate = 128;
    config.preset = kEncoderNoPreset;
    config.writeVbrHeader = 1;
    config.disableReservoir = 1;
    config.quality = EncoderQualityWord(9);
    return config;
}

// Small blocks, so a few seconds of input make many of them.
constexpr SplitLayout kSmallBlocks{8, 4, 2, -1};
constexpr uint32_t kFrame = 1152;

class SplitEncoderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_config = MakeConfig();
        ASSERT_EQ(ReadEncoderConfig(m_config, m_setup), kEncoderOk);
        m_left.resize(kFrame);
        m_right.resize(kFrame);
        for (uint32_t i = 0; i < kFrame; ++i) {
            m_left[i] = static_cast<float>(8000.0 * std::sin(i * 0.05));
            m_right[i] = -m_left[i];
        }
    }

    // Feeds up to nFrames frames; false as soon as the encoder reports a failure.
    bool Feed(CSplitEncoder& encoder, uint32_t nFrames)
    {
        std::vector<uint8_t> output(encoder.OutputBytes());
        for (uint32_t n = 0; n < nFrames; ++n) {
            uint32_t nWritten = 0;
            if (!encoder.Encode(m_left.data(), m_right.data(), kFrame, output.data(), nWritten))
                return false;
        }
        return true;
    }

    EncoderConfig m_config{};
    EncoderSetup m_setup;
    std::vector<float> m_left;
    std::vector<float> m_right;
};

TEST_F(SplitEncoderTest, AFailingBlockFailsTheStreamAndEndsEveryThread)
{
    const size_t nBefore = SettledThreadCount();
    for (const int64_t nFailing : {int64_t{0}, int64_t{5}}) {
        SCOPED_TRACE(nFailing);
        SplitLayout layout = kSmallBlocks;
        layout.failingBlock = nFailing;
        {
            CSplitEncoder encoder(m_setup, m_config, kFrame, 4, layout);
            EXPECT_EQ(ThreadCount(), nBefore + 4);
            const bool bFed = Feed(encoder, 200);
            std::vector<uint8_t> output(encoder.OutputBytes());
            std::vector<uint8_t> tagFrame;
            uint32_t nWritten = 0;
            // The failure shows in an encode call or, at the latest, at the end.
            EXPECT_FALSE(bFed && encoder.Finish(nullptr, output.data(), nWritten, tagFrame));
        }
        EXPECT_TRUE(WaitForThreadCount(nBefore, 1000));
    }
}

TEST_F(SplitEncoderTest, DroppingAStreamHalfWayEndsItsThreadsPromptly)
{
    const size_t nBefore = SettledThreadCount();
    auto pEncoder = std::make_unique<CSplitEncoder>(m_setup, m_config, kFrame, 4);  // the real blocks
    ASSERT_TRUE(Feed(*pEncoder, 1500));                                             // several blocks in flight
    const auto start = std::chrono::steady_clock::now();
    pEncoder.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_TRUE(WaitForThreadCount(nBefore, 1000));
}

TEST_F(SplitEncoderTest, AThreadThatCannotStartEndsTheOthersAndReachesTheCaller)
{
    const size_t nBefore = SettledThreadCount();
    for (const int64_t nStarting : {int64_t{0}, int64_t{2}}) {
        SCOPED_TRACE(nStarting);
        SplitLayout layout = kSmallBlocks;
        layout.startingThreads = nStarting;
        EXPECT_THROW(CSplitEncoder(m_setup, m_config, kFrame, 4, layout), std::system_error);
        EXPECT_TRUE(WaitForThreadCount(nBefore, 1000));
    }
}

}  // namespace
