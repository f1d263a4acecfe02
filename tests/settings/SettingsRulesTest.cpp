// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsTestSupport.h"

namespace {

// frequencyIndex selects a table rate for a given source rate; the expected outputRate is what
// ResolveOutputRate must return.
struct RateCase
{
    int16_t frequencyIndex;
    uint32_t sourceRate;
    uint32_t outputRate;
};

class ResolveRate : public ::testing::TestWithParam<RateCase>
{
};

TEST_P(ResolveRate, GivesTheTableRate)
{
    // Resetting to defaults keeps one case's settings from reaching the next.
    g_settings = ConversionSettings{};
    g_settings.frequencyIndex = GetParam().frequencyIndex;
    EXPECT_EQ(ResolveOutputRate(GetParam().sourceRate), GetParam().outputRate);
}

// Index 0 is Automatic: 8000, 22050 and 44100 stay as they are; 48000 and 192000 become 44100;
// 7000 rises to 8000, 23000 to 24000 and 11026 to 12000. Indices 1, 5 and 8 give 8000, 22050 and
// 44100 whatever the source. Indices 9 and -1 act as Automatic.
INSTANTIATE_TEST_SUITE_P(Cases, ResolveRate,
                         ::testing::Values(RateCase{0, 48000, 44100}, RateCase{0, 192000, 44100},
                                           RateCase{0, 44100, 44100}, RateCase{0, 8000, 8000}, RateCase{0, 7000, 8000},
                                           RateCase{0, 22050, 22050}, RateCase{0, 23000, 24000},
                                           RateCase{0, 11026, 12000}, RateCase{5, 48000, 22050},
                                           RateCase{1, 96000, 8000}, RateCase{8, 8000, 44100},
                                           // Outside the table: Automatic.
                                           RateCase{9, 22050, 22050}, RateCase{-1, 48000, 44100}));

struct ChannelCase
{
    int16_t channelMode;
    int sourceChannels;
    int outputChannels;
};

class ResolveChannels : public ::testing::TestWithParam<ChannelCase>
{
};

TEST_P(ResolveChannels, FollowsTheChannelMode)
{
    g_settings = ConversionSettings{};
    g_settings.channelMode = GetParam().channelMode;
    EXPECT_EQ(ResolveOutputChannels(GetParam().sourceChannels), GetParam().outputChannels);
}

// Mode 0 (and -1 outside the range) keeps 1 or 2 channels and reduces 6 to 2. Mode 1 always gives
// 1, and modes 2 and 3 give 2, even from a mono source.
INSTANTIATE_TEST_SUITE_P(Cases, ResolveChannels,
                         ::testing::Values(ChannelCase{0, 1, 1}, ChannelCase{0, 2, 2}, ChannelCase{0, 6, 2},
                                           ChannelCase{1, 6, 1}, ChannelCase{1, 2, 1}, ChannelCase{2, 1, 2},
                                           ChannelCase{3, 1, 2}, ChannelCase{-1, 6, 2}));

// vbrQuality defaults to -1, which means CBR; a value from 0 up selects "VBR Vn" and makes
// bitrateIndex irrelevant.
struct SummaryCase
{
    int16_t bitrateIndex, channelMode, frequencyIndex;
    const char* text;
    int16_t vbrQuality = -1;
};

class Summary : public ::testing::TestWithParam<SummaryCase>
{
};

TEST_P(Summary, ReadsAsTheStatusBarShowsIt)
{
    g_settings = ConversionSettings{};
    g_settings.bitrateIndex = GetParam().bitrateIndex;
    g_settings.channelMode = GetParam().channelMode;
    g_settings.frequencyIndex = GetParam().frequencyIndex;
    g_settings.vbrQuality = GetParam().vbrQuality;
    // "(nothing)" remains if UpdateSettingsSummary never calls the receiver.
    std::string strReceived = "(nothing)";
    SetSettingsSummaryReceiver([&](const std::string& strText) { strReceived = strText; });

    UpdateSettingsSummary();
    // The receiver is cleared before strReceived, which the lambda captures by reference, goes out
    // of scope.
    SetSettingsSummaryReceiver(nullptr);

    EXPECT_EQ(strReceived, GetParam().text);
}

// The kbps figure is padded to three characters, as in "  8". Channel mode 3 leaves the channel
// part out. Bitrate 17 or -1 and frequency 9 or -1 fall back to 128 kbps and Automatic.
INSTANTIATE_TEST_SUITE_P(
    Cases, Summary,
    ::testing::Values(SummaryCase{11, 0, 0, "  MP3:  CBR 128 kbps; Automatic Frequency; Automatic Channel;"},
                      SummaryCase{0, 1, 1, "  MP3:  CBR   8 kbps;  8000 Hz; Mono;"},
                      SummaryCase{16, 2, 8, "  MP3:  CBR 320 kbps; 44100 Hz; Stereo;"},
                      SummaryCase{7, 3, 2, "  MP3:  CBR  64 kbps; 11025 Hz;"},
                      SummaryCase{17, 0, 9, "  MP3:  CBR 128 kbps; Automatic Frequency; Automatic Channel;"},
                      SummaryCase{-1, 2, -1, "  MP3:  CBR 128 kbps; Automatic Frequency; Stereo;"},
                      // Under VBR the bitrate index does not count.
                      SummaryCase{16, 0, 0, "  MP3:  VBR V2; Automatic Frequency; Automatic Channel;", 2},
                      SummaryCase{0, 1, 8, "  MP3:  VBR V0; 44100 Hz; Mono;", 0}));

// This test has no fixture, so g_settings is reset at the end by hand.
TEST(Bitrate, EveryTableIndexGivesItsEntry)
{
    for (int i = 0; i < kBitrateCount; ++i) {
        g_settings.bitrateIndex = static_cast<int16_t>(i);
        EXPECT_EQ(CurrentBitrateKbps(), BitrateTable[i]);
    }
    g_settings = ConversionSettings{};
}

}  // namespace
