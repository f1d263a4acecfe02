// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "lame_enc/BladeEncoder.h"
#include "tests/support/Mp3Check.h"

namespace fs = std::filesystem;

namespace {

// Builds a record that init accepts: the three header fields must match exactly, or init returns
// kEncoderBadRecord. The record is constant bitrate with no preset, MPEG version 1, the VBR header
// on, the reservoir off and quality word 9. Value-initialising with {} leaves outputRate,
// maxBitrate, enableVbr and the other unset fields at zero.
EncoderConfig MakeConfig(uint32_t nRate, int32_t nMode, uint32_t nKbps)
{
    EncoderConfig config{};
    config.configKind = kEncoderConfigKind;
    config.recordVersion = kEncoderConfigVersion;
    config.recordSize = kEncoderConfigSize;
    config.sampleRate = nRate;
    config.mode = nMode;
    config.bitrate = nKbps;
    config.preset = kEncoderNoPreset;
    config.mpegVersion = 1;
    config.writeVbrHeader = 1;
    config.disableReservoir = 1;
    config.quality = EncoderQualityWord(9);
    return config;
}

// Wraps beInitStream with the same trailing arguments every test passes. nChunk receives the
// samples per chunk summed over all channels, nOutput the byte size the output buffer needs, and
// hStream the new handle; the result is the library's status code.
uint32_t InitStream(const EncoderConfig& config, uint32_t& nChunk, uint32_t& nOutput, EncoderStream& hStream)
{
    return beInitStream(&config, &nChunk, &nOutput, &hStream, 0, 0, "", "", "", "", "", "", "", 0, 0, 30, 5, 16000,
                        2400);
}

// Reads the whole file as bytes; a file that cannot be opened reads as an empty vector.
std::vector<char> ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Each test gets a scratch directory, and TearDown removes it with everything in it.
class LameEncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the name keeps test binaries running at the same time from sharing one
        // directory.
        m_dir = fs::temp_directory_path() / ("lame_enc_test_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Encodes nFrames sample frames of a 440 Hz sine through an opened stream
    // in full chunks and one short last chunk, then flushes; the stream is
    // left open.
    void EncodeSine(EncoderStream hStream, uint32_t nRate, int nChannels, uint32_t nChunk, uint32_t nOutput,
                    uint32_t nFrames, const fs::path& path)
    {
        // The buffers hold the whole chunk size, though each call fills only its first nPerCall
        // frames.
        std::vector<float> left(nChunk), right(nChunk);
        std::vector<uint8_t> output(nOutput);
        std::FILE* pFile = std::fopen(path.c_str(), "wb");
        ASSERT_NE(pFile, nullptr);
        // Converts the interleaved chunk size to frames per call: a stereo chunk of 2304 samples
        // gives 1152 frames per channel.
        const uint32_t nPerCall = nChunk / static_cast<uint32_t>(nChannels);
        for (uint32_t nDone = 0; nDone < nFrames;) {
            // Only the last call is short: 14823 frames at 1152 per call make 12 full calls and
            // one of 999.
            const uint32_t n = std::min(nPerCall, nFrames - nDone);
            for (uint32_t i = 0; i < n; ++i) {
                // Time comes from the absolute frame index, so the sine stays continuous across
                // chunk boundaries.
                const double t = static_cast<double>(nDone + i) / nRate;
                left[i] = static_cast<float>(16000.0 * std::sin(2 * M_PI * 440.0 * t));
                // The right channel is the negated left, so the two stereo channels differ.
                right[i] = -left[i];
            }
            uint32_t nWritten = 0;
            // A mono stream passes no right channel; the other fixture test shows a stereo stream
            // refuses a null right pointer.
            ASSERT_EQ(beEncodeChunkFloatS16NI(hStream, n, left.data(), nChannels == 2 ? right.data() : nullptr,
                                              output.data(), &nWritten),
                      kEncoderOk);
            // A call must never write more bytes than the output size init reported.
            ASSERT_LE(nWritten, nOutput);
            std::fwrite(output.data(), 1, nWritten, pFile);
            nDone += n;
        }
        uint32_t nWritten = 0;
        // The flush writes the frames still buffered; the handle stays valid until beCloseStream.
        ASSERT_EQ(beDeinitStream(hStream, output.data(), &nWritten), kEncoderOk);
        std::fwrite(output.data(), 1, nWritten, pFile);
        // The close is checked so every byte is on disk before a tag is written over the file's
        // first frame.
        ASSERT_EQ(std::fclose(pFile), 0);
    }

    fs::path m_dir;
};

// Pins the record's binary layout: four-byte fields up to offset 92, a two-byte quality word
// there, and reserved bytes from 94 up to the packed size of 331.
TEST(EncoderConfigTest, FieldsSitAtTheirOffsets)
{
    struct Field
    {
        size_t nOffset;
        size_t nExpected;
    };
    const Field fields[] = {
        {offsetof(EncoderConfig, configKind), 0},      {offsetof(EncoderConfig, recordVersion), 4},
        {offsetof(EncoderConfig, recordSize), 8},      {offsetof(EncoderConfig, sampleRate), 12},
        {offsetof(EncoderConfig, outputRate), 16},     {offsetof(EncoderConfig, mode), 20},
        {offsetof(EncoderConfig, bitrate), 24},        {offsetof(EncoderConfig, maxBitrate), 28},
        {offsetof(EncoderConfig, preset), 32},         {offsetof(EncoderConfig, mpegVersion), 36},
        {offsetof(EncoderConfig, psyModel), 40},       {offsetof(EncoderConfig, emphasis), 44},
        {offsetof(EncoderConfig, privateBit), 48},     {offsetof(EncoderConfig, crc), 52},
        {offsetof(EncoderConfig, copyright), 56},      {offsetof(EncoderConfig, original), 60},
        {offsetof(EncoderConfig, writeVbrHeader), 64}, {offsetof(EncoderConfig, enableVbr), 68},
        {offsetof(EncoderConfig, vbrQuality), 72},     {offsetof(EncoderConfig, averageBitrate), 76},
        {offsetof(EncoderConfig, vbrMethod), 80},      {offsetof(EncoderConfig, disableReservoir), 84},
        {offsetof(EncoderConfig, strictIso), 88},      {offsetof(EncoderConfig, quality), 92},
        {offsetof(EncoderConfig, reserved), 94},
    };
    for (const Field& field : fields)
        EXPECT_EQ(field.nOffset, field.nExpected);
    EXPECT_EQ(sizeof(EncoderConfig), 331u);
    // The low byte carries the level, 9, and the high byte 0xF6 is its bitwise complement.
    EXPECT_EQ(EncoderQualityWord(9), 0xF609);

    // Little-endian bytes as a caller lays them out.
    const EncoderConfig config = MakeConfig(44100, kEncoderModeMono, 128);
    // Reads the record's raw bytes to check their little-endian order.
    const auto* pBytes = reinterpret_cast<const unsigned char*>(&config);
    EXPECT_EQ(pBytes[1], 1);     // kind 256
    EXPECT_EQ(pBytes[8], 0x4B);  // size 331 = 0x014B
    EXPECT_EQ(pBytes[9], 0x01);
    // The mono mode value sits in the low byte of mode at offset 20.
    EXPECT_EQ(pBytes[20], 3);
    EXPECT_EQ(pBytes[32], 0xFF);  // preset -1
    // The quality word is stored low byte first: 0x09, then 0xF6.
    EXPECT_EQ(pBytes[92], 0x09);
    EXPECT_EQ(pBytes[93], 0xF6);
}

// One bitrate at one input rate, and the MP3 rate and bitrate libmp3lame
// chooses for it when the record leaves the output rate open (as its own
// command line does: measured with lame 3.100). bTag: a frame of that
// bitrate and rate is big enough for the Info tag (LAME leaves it out
// otherwise).
struct BitrateCase
{
    uint32_t nKbps;
    uint32_t nInputRate;
    // long matches the type of Mp3Facts::rate, which this is compared with.
    long nExpectedRate;
    int nExpectedKbps;
    bool bTag;
};

// Adds the test parameter to the scratch-directory fixture.
class LameEncBitrateTest : public LameEncTest, public ::testing::WithParamInterface<BitrateCase>
{
};

TEST_P(LameEncBitrateTest, EncodesConstantBitrateWithTagFirst)
{
    const BitrateCase& row = GetParam();
    // Each bitrate case runs twice, once mono and once stereo, each with its own stream and file.
    for (const int nChannels : {1, 2}) {
        SCOPED_TRACE(nChannels == 1 ? "mono" : "stereo");
        const EncoderConfig config =
            MakeConfig(row.nInputRate, nChannels == 1 ? kEncoderModeMono : kEncoderModeStereo, row.nKbps);
        uint32_t nChunk = 0, nOutput = 0;
        EncoderStream hStream = 0;
        ASSERT_EQ(InitStream(config, nChunk, nOutput, hStream), kEncoderOk);
        ASSERT_NE(hStream, 0u);
        uint32_t nRate = 0, nKbps = 0;
        ASSERT_EQ(beGetStreamFormat(hStream, &nRate, &nKbps), kEncoderOk);
        EXPECT_EQ(nRate, static_cast<uint32_t>(row.nExpectedRate));
        EXPECT_EQ(nKbps, static_cast<uint32_t>(row.nExpectedKbps));
        // MPEG-1 rates (32 kHz and up) use 1152 samples per frame and the lower rates 576, so a
        // stereo 44.1 kHz chunk is 2304 samples.
        const uint32_t nFrameSize = row.nExpectedRate >= 32000 ? 1152 : 576;
        EXPECT_EQ(nChunk, nFrameSize * nChannels);
        EXPECT_GE(nOutput, 7200u);

        // For 8000 Hz in, 2789 frames at 576 per call make four full calls and one of 485.
        const uint32_t nFrames = row.nInputRate / 3 + 123;  // not a whole number of chunks
        const fs::path path = m_dir / ("out" + std::to_string(row.nKbps) + "_" + std::to_string(nChannels) + ".mp3");
        EncodeSine(hStream, row.nInputRate, nChannels, nChunk, nOutput, nFrames, path);
        ASSERT_EQ(beCloseStream(hStream), kEncoderOk);
        // The tag is written by handle after close; when a frame is too small for the tag, the
        // call returns kEncoderNoTag.
        EXPECT_EQ(beWriteInfoTag(hStream, path.c_str()), row.bTag ? kEncoderOk : kEncoderNoTag);

        const Mp3Facts facts = InspectMp3(path.string());
        ASSERT_TRUE(facts.opened);
        EXPECT_EQ(facts.rate, row.nExpectedRate);
        EXPECT_EQ(facts.channels, nChannels);
        ASSERT_FALSE(facts.frameBitrates.empty());
        for (const int nFrameKbps : facts.frameBitrates)
            ASSERT_EQ(nFrameKbps, row.nExpectedKbps);
        // The input length scaled to the output rate: 14823 frames from 44100 to 8000 Hz gives
        // 118584000 / 44100 = 2688 by integer division.
        const int64_t nExpected = static_cast<int64_t>(nFrames) * row.nExpectedRate / row.nInputRate;
        if (row.bTag) {
            EXPECT_TRUE(facts.infoTagFirst);
            // The frame count stored in the tag must equal the frames the inspector counted.
            EXPECT_EQ(facts.tagFrames, facts.frameBitrates.size());
            // The tag's delay and padding trim the decoded length to the input's.
            if (row.nExpectedRate == static_cast<long>(row.nInputRate))
                EXPECT_EQ(facts.samplesPerChannel, nExpected);
            else
                EXPECT_NEAR(facts.samplesPerChannel, nExpected, nFrameSize);
        } else {
            EXPECT_FALSE(facts.infoTagFirst);
            // Untrimmed: encoder delay and padding stay in.
            EXPECT_GE(facts.samplesPerChannel, nExpected);
            // At most three frames of encoder delay and padding beyond the input length.
            EXPECT_LE(facts.samplesPerChannel, nExpected + 3 * nFrameSize);
        }
    }
}

// Some cases show libmp3lame lowering the bitrate (128 at 8000 Hz gives 64, 192 at 22050 Hz gives
// 160). In one, 8 kbit/s at 44100 Hz, it resamples to 8000 Hz.
INSTANTIATE_TEST_SUITE_P(
    EveryBitrate, LameEncBitrateTest,
    ::testing::Values(BitrateCase{8, 8000, 8000, 8, false}, BitrateCase{8, 44100, 8000, 8, false},
                      BitrateCase{16, 8000, 8000, 16, false}, BitrateCase{24, 8000, 8000, 24, true},
                      BitrateCase{32, 11025, 11025, 32, true}, BitrateCase{40, 12000, 12000, 40, true},
                      BitrateCase{48, 16000, 16000, 48, true}, BitrateCase{56, 22050, 22050, 56, true},
                      BitrateCase{64, 24000, 24000, 64, true}, BitrateCase{80, 8000, 8000, 64, true},
                      BitrateCase{96, 22050, 22050, 96, true}, BitrateCase{112, 44100, 44100, 112, true},
                      BitrateCase{128, 8000, 8000, 64, true}, BitrateCase{128, 11025, 11025, 64, true},
                      BitrateCase{128, 44100, 44100, 128, true}, BitrateCase{160, 24000, 24000, 160, true},
                      BitrateCase{192, 22050, 22050, 160, true}, BitrateCase{224, 22050, 22050, 160, true},
                      BitrateCase{256, 12000, 12000, 64, true}, BitrateCase{320, 16000, 16000, 160, true},
                      BitrateCase{320, 44100, 44100, 320, true}),
    [](const ::testing::TestParamInfo<BitrateCase>& info) {
        // Names read like 128kbps_44100Hz; every rate and bitrate pair in the list is distinct, so
        // each name is unique.
        return std::to_string(info.param.nKbps) + "kbps_" + std::to_string(info.param.nInputRate) + "Hz";
    });

// The V level reaches libmp3lame, the reservoir stays off, and the tag is a
// true Xing tag: frame and byte counts, seek table, delay and padding.
TEST_F(LameEncTest, EncodesVariableBitrateWithXingTagFirst)
{
    const struct
    {
        int32_t nVbrQuality;
        uint32_t nMinKbps, nMaxKbps;  // the record's bounds, 0: the encoder's own
        uint32_t nExpectedRate;
    } kCases[] = {{0, 0, 0, 44100}, {2, 0, 0, 44100}, {2, 96, 160, 44100}, {9, 0, 0, 22050}};
    // 66227 frames, not a whole number of 1152-frame chunks.
    const uint32_t nFrames = 44100 * 3 / 2 + 77;
    std::vector<uintmax_t> sizes;
    for (const auto& c : kCases) {
        SCOPED_TRACE("V" + std::to_string(c.nVbrQuality) + " " + std::to_string(c.nMinKbps) + "-" +
                     std::to_string(c.nMaxKbps));
        // The bitrate field carries the VBR minimum here; 0 leaves it to the encoder.
        EncoderConfig config = MakeConfig(44100, kEncoderModeStereo, c.nMinKbps);
        config.enableVbr = 1;
        config.vbrQuality = c.nVbrQuality;
        config.maxBitrate = c.nMaxKbps;
        config.vbrMethod = kEncoderVbrMethodDefault;
        uint32_t nChunk = 0, nOutput = 0;
        EncoderStream hStream = 0;
        ASSERT_EQ(InitStream(config, nChunk, nOutput, hStream), kEncoderOk);
        // nKbps starts at 7, so the check proves the call writes the 0.
        uint32_t nRate = 0, nKbps = 7;
        ASSERT_EQ(beGetStreamFormat(hStream, &nRate, &nKbps), kEncoderOk);
        EXPECT_EQ(nRate, c.nExpectedRate);
        EXPECT_EQ(nKbps, 0u) << "a VBR stream has no one bitrate";

        const fs::path path = m_dir / ("vbr" + std::to_string(sizes.size()) + ".mp3");
        EncodeSine(hStream, 44100, 2, nChunk, nOutput, nFrames, path);
        ASSERT_EQ(beCloseStream(hStream), kEncoderOk);
        ASSERT_EQ(beWriteInfoTag(hStream, path.c_str()), kEncoderOk);

        const Mp3Facts facts = InspectMp3(path.string());
        ASSERT_TRUE(facts.opened);
        EXPECT_EQ(facts.rate, static_cast<long>(c.nExpectedRate));
        EXPECT_TRUE(facts.infoTagFirst);
        EXPECT_EQ(facts.tagId, "Xing");
        EXPECT_EQ(facts.lameVbrMethod, 4);
        EXPECT_TRUE(facts.tagHasSeekTable);
        EXPECT_EQ(facts.tagFrames, facts.frameBitrates.size());
        EXPECT_EQ(facts.tagBytes, fs::file_size(path));
        // An open maximum is checked against 320, the highest MPEG-1 bitrate.
        const uint32_t nMaxKbps = c.nMaxKbps != 0 ? c.nMaxKbps : 320;
        for (const int nFrameKbps : facts.frameBitrates) {
            EXPECT_GE(nFrameKbps, static_cast<int>(c.nMinKbps));
            EXPECT_LE(nFrameKbps, static_cast<int>(nMaxKbps));
        }
        // At an equal rate the trimmed length is exact; at 22050 Hz it is about half, within one
        // 576-sample frame.
        if (c.nExpectedRate == 44100)
            EXPECT_EQ(facts.samplesPerChannel, nFrames);
        else
            EXPECT_NEAR(facts.samplesPerChannel, nFrames / 2.0, 576);
        sizes.push_back(fs::file_size(path));
    }
    // Lower V levels spend more bytes on the same sound.
    EXPECT_GT(sizes[0], sizes[1]);
    EXPECT_GT(sizes[1], sizes[3]);
}

TEST_F(LameEncTest, TagsAreKeptPerHandleAfterCloseAndForTheLastClosedStream)
{
    struct Stream
    {
        EncoderConfig config;
        int nChannels;
        fs::path path;
        uint32_t nChunk = 0, nOutput = 0;
        EncoderStream hStream = 0;
    };
    // Three streams at different rates and modes are open at the same time.
    Stream streams[] = {{MakeConfig(8000, kEncoderModeMono, 32), 1, m_dir / "mono8k.mp3"},
                        {MakeConfig(44100, kEncoderModeStereo, 192), 2, m_dir / "stereo44k.mp3"},
                        {MakeConfig(22050, kEncoderModeStereo, 64), 2, m_dir / "stereo22k.mp3"}};
    for (Stream& s : streams) {
        ASSERT_EQ(InitStream(s.config, s.nChunk, s.nOutput, s.hStream), kEncoderOk);
        // Each stream encodes half a second: sampleRate / 2 frames.
        EncodeSine(s.hStream, s.config.sampleRate, s.nChannels, s.nChunk, s.nOutput, s.config.sampleRate / 2, s.path);
    }
    // Closed in order, tagged out of order, each with its own tag.
    for (const Stream& s : streams)
        ASSERT_EQ(beCloseStream(s.hStream), kEncoderOk);
    // Streams 0 and 1 are tagged by handle; stream 2, the last closed, is kept for the path-only
    // call.
    ASSERT_EQ(beWriteInfoTag(streams[0].hStream, streams[0].path.c_str()), kEncoderOk);
    ASSERT_EQ(beWriteInfoTag(streams[1].hStream, streams[1].path.c_str()), kEncoderOk);
    // A spent handle has nothing left to write.
    EXPECT_EQ(beWriteInfoTag(streams[0].hStream, streams[0].path.c_str()), kEncoderNoTag);
    // The path-only call writes the last closed stream's tag.
    ASSERT_EQ(beWriteVBRHeader(streams[2].path.c_str()), kEncoderOk);

    for (const Stream& s : streams) {
        const Mp3Facts facts = InspectMp3(s.path.string());
        EXPECT_TRUE(facts.infoTagFirst) << s.path;
        EXPECT_EQ(facts.tagFrames, facts.frameBitrates.size()) << s.path;
        // Each stream's output rate equals its input rate, so the tagged length matches the input
        // exactly.
        EXPECT_EQ(facts.samplesPerChannel, s.config.sampleRate / 2) << s.path;
    }
}

TEST_F(LameEncTest, RejectsRecordsAndValuesItDoesNotSupport)
{
    struct Case
    {
        const char* pszWhat;
        void (*fnSpoil)(EncoderConfig&);
        uint32_t nExpected;
    };
    // The header fields fail with kEncoderBadRecord and the value fields with
    // kEncoderBadParameter. 33 is not an MP3 bitrate, 384 exceeds 320, 44000 is not an MP3 rate,
    // and 320 kbit/s is refused at an 8 kHz output.
    const Case cases[] = {
        {"kind", [](EncoderConfig& c) { c.configKind = 0; }, kEncoderBadRecord},
        {"version", [](EncoderConfig& c) { c.recordVersion = 2; }, kEncoderBadRecord},
        {"size", [](EncoderConfig& c) { c.recordSize = 330; }, kEncoderBadRecord},
        {"bitrate 0", [](EncoderConfig& c) { c.bitrate = 0; }, kEncoderBadParameter},
        {"bitrate 33", [](EncoderConfig& c) { c.bitrate = 33; }, kEncoderBadParameter},
        {"bitrate 384", [](EncoderConfig& c) { c.bitrate = 384; }, kEncoderBadParameter},
        {"bitrate huge", [](EncoderConfig& c) { c.bitrate = 0xFFFFFFFF; }, kEncoderBadParameter},
        {"rate 0", [](EncoderConfig& c) { c.sampleRate = 0; }, kEncoderBadParameter},
        {"rate 44000", [](EncoderConfig& c) { c.sampleRate = 44000; }, kEncoderBadParameter},
        {"rate 96000", [](EncoderConfig& c) { c.sampleRate = 96000; }, kEncoderBadParameter},
        {"output rate 44000", [](EncoderConfig& c) { c.outputRate = 44000; }, kEncoderBadParameter},
        {"320 kbit/s at 8 kHz out",
         [](EncoderConfig& c) {
             c.outputRate = 8000;
             c.bitrate = 320;
         },
         kEncoderBadParameter},
        {"mode 2", [](EncoderConfig& c) { c.mode = 2; }, kEncoderBadParameter},
        {"mode -1", [](EncoderConfig& c) { c.mode = -1; }, kEncoderBadParameter},
        {"preset", [](EncoderConfig& c) { c.preset = 1001; }, kEncoderBadParameter},
        {"quality 10", [](EncoderConfig& c) { c.quality = EncoderQualityWord(10); }, kEncoderBadParameter},
        {"emphasis", [](EncoderConfig& c) { c.emphasis = 4; }, kEncoderBadParameter},
    };
    // The outputs start at 7 so the check can tell whether a refused init touched the handle.
    const auto expectRefused = [](const EncoderConfig& config, uint32_t nExpected) {
        uint32_t nChunk = 7, nOutput = 7;
        EncoderStream hStream = 7;
        EXPECT_EQ(InitStream(config, nChunk, nOutput, hStream), nExpected);
        EXPECT_EQ(hStream, 7u);  // outputs untouched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // Each case starts from a valid record and spoils one field, so only that field can cause
        // the refusal.
        EncoderConfig config = MakeConfig(44100, kEncoderModeStereo, 128);
        c.fnSpoil(config);
        expectRefused(config, c.nExpected);
    }

    // VBR: only the default method, levels 0 to 9, bounds that are bitrates and in order.
    const struct
    {
        int32_t nMethod, nLevel;
        uint32_t nMinKbps, nMaxKbps;
    } kVbrCases[] = {{1, 2, 0, 0}, {0, 10, 0, 0}, {0, -1, 0, 0}, {0, 2, 0, 33}, {0, 2, 33, 0}, {0, 2, 192, 128}};
    for (const auto& c : kVbrCases) {
        SCOPED_TRACE(testing::Message() << "method " << c.nMethod << " V" << c.nLevel << " " << c.nMinKbps << "-"
                                        << c.nMaxKbps);
        // As in the VBR test, the bitrate field carries the minimum bound.
        EncoderConfig config = MakeConfig(44100, kEncoderModeStereo, c.nMinKbps);
        config.enableVbr = 1;
        config.vbrMethod = c.nMethod;
        config.vbrQuality = c.nLevel;
        config.maxBitrate = c.nMaxKbps;
        expectRefused(config, kEncoderBadParameter);
    }
}

// The quality word reaches libmp3lame, as the tag's quality field shows
// (100 - 10 x 4 - quality under CBR); a word that fails its check means
// libmp3lame's default quality, 3.
TEST_F(LameEncTest, QualityWordReachesTheEncoder)
{
    // Under CBR the tag quality is 100 - 40 - q: q 9 gives 51, 2 gives 58 and 0 gives 60. Word 0
    // fails its check and gives the default q 3, so 57.
    const struct
    {
        uint16_t nWord;
        int nTagQuality;
    } kCases[] = {{EncoderQualityWord(9), 51}, {EncoderQualityWord(2), 58}, {EncoderQualityWord(0), 60}, {0, 57}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nWord);
        EncoderConfig config = MakeConfig(44100, kEncoderModeStereo, 192);
        config.quality = c.nWord;
        uint32_t nChunk = 0, nOutput = 0;
        EncoderStream hStream = 0;
        ASSERT_EQ(InitStream(config, nChunk, nOutput, hStream), kEncoderOk);
        // Every case reuses one path; fopen with wb truncates it, so each check sees only that
        // case's file.
        const fs::path path = m_dir / "quality.mp3";
        EncodeSine(hStream, 44100, 2, nChunk, nOutput, 44100 / 4, path);
        ASSERT_EQ(beCloseStream(hStream), kEncoderOk);
        ASSERT_EQ(beWriteInfoTag(hStream, path.c_str()), kEncoderOk);
        const Mp3Facts facts = InspectMp3(path.string());
        // A CBR stream gets an Info tag with VBR method 1.
        EXPECT_EQ(facts.tagId, "Info");
        EXPECT_EQ(facts.lameVbrMethod, 1);
        EXPECT_EQ(facts.tagQuality, c.nTagQuality);
    }
}

TEST_F(LameEncTest, RejectsNullPointersBadHandlesAndOversizedChunks)
{
    const EncoderConfig config = MakeConfig(44100, kEncoderModeStereo, 128);
    uint32_t nChunk = 0, nOutput = 0;
    EncoderStream hStream = 0;
    // Each of the four output pointers is null in turn; the calls are spelled out because
    // InitStream takes references.
    EXPECT_EQ(
        beInitStream(nullptr, &nChunk, &nOutput, &hStream, 0, 0, "", "", "", "", "", "", "", 0, 0, 30, 5, 16000, 2400),
        kEncoderBadArgument);
    EXPECT_EQ(
        beInitStream(&config, nullptr, &nOutput, &hStream, 0, 0, "", "", "", "", "", "", "", 0, 0, 30, 5, 16000, 2400),
        kEncoderBadArgument);
    EXPECT_EQ(
        beInitStream(&config, &nChunk, nullptr, &hStream, 0, 0, "", "", "", "", "", "", "", 0, 0, 30, 5, 16000, 2400),
        kEncoderBadArgument);
    EXPECT_EQ(
        beInitStream(&config, &nChunk, &nOutput, nullptr, 0, 0, "", "", "", "", "", "", "", 0, 0, 30, 5, 16000, 2400),
        kEncoderBadArgument);

    ASSERT_EQ(InitStream(config, nChunk, nOutput, hStream), kEncoderOk);
    std::vector<float> samples(nChunk);
    std::vector<uint8_t> output(nOutput);
    uint32_t nWritten = 0;
    // The chunk size in frames per channel for this stereo stream.
    const uint32_t nPerChannel = nChunk / 2;
    EXPECT_EQ(beEncodeChunkFloatS16NI(hStream, nPerChannel, samples.data(), nullptr, output.data(), &nWritten),
              kEncoderBadArgument);  // stereo without a right channel
    EXPECT_EQ(beEncodeChunkFloatS16NI(hStream, nPerChannel, nullptr, samples.data(), output.data(), &nWritten),
              kEncoderBadArgument);
    EXPECT_EQ(beEncodeChunkFloatS16NI(hStream, nPerChannel, samples.data(), samples.data(), nullptr, &nWritten),
              kEncoderBadArgument);
    EXPECT_EQ(beEncodeChunkFloatS16NI(hStream, nPerChannel, samples.data(), samples.data(), output.data(), nullptr),
              kEncoderBadArgument);
    // One frame more than a chunk is too much for the output buffer init sized.
    EXPECT_EQ(
        beEncodeChunkFloatS16NI(hStream, nPerChannel + 1, samples.data(), samples.data(), output.data(), &nWritten),
        kEncoderBadArgument);  // more than the output buffer is sized for
    EXPECT_EQ(beDeinitStream(hStream, nullptr, &nWritten), kEncoderBadArgument);
    EXPECT_EQ(beDeinitStream(hStream, output.data(), nullptr), kEncoderBadArgument);
    // The null path is refused while the stream is still open.
    EXPECT_EQ(beWriteInfoTag(hStream, nullptr), kEncoderBadArgument);
    EXPECT_EQ(beWriteVBRHeader(nullptr), kEncoderBadArgument);
    EXPECT_EQ(beGetStreamFormat(hStream, nullptr, &nWritten), kEncoderBadArgument);
    EXPECT_EQ(beGetStreamFormat(hStream, &nWritten, nullptr), kEncoderBadArgument);
    // After close, hStream is one of the bad handles below.
    ASSERT_EQ(beCloseStream(hStream), kEncoderOk);

    // Zero, the closed handle, that handle plus 64 and an arbitrary number are all refused by
    // every call that takes a handle.
    for (const EncoderStream hBad : {EncoderStream{0}, hStream, hStream + 64, EncoderStream{12345}}) {
        EXPECT_EQ(beEncodeChunkFloatS16NI(hBad, 1, samples.data(), samples.data(), output.data(), &nWritten),
                  kEncoderBadHandle);
        EXPECT_EQ(beDeinitStream(hBad, output.data(), &nWritten), kEncoderBadHandle);
        EXPECT_EQ(beCloseStream(hBad), kEncoderBadHandle);
        EXPECT_EQ(beGetStreamFormat(hBad, &nWritten, &nWritten), kEncoderBadHandle);
    }
}

TEST_F(LameEncTest, TagIsNotWrittenOverAFileThatDoesNotStartWithItsFrame)
{
    const EncoderConfig config = MakeConfig(44100, kEncoderModeStereo, 128);
    uint32_t nChunk = 0, nOutput = 0;
    EncoderStream hStream = 0;
    ASSERT_EQ(InitStream(config, nChunk, nOutput, hStream), kEncoderOk);
    const fs::path mp3 = m_dir / "real.mp3";
    EncodeSine(hStream, 44100, 2, nChunk, nOutput, 4410, mp3);
    ASSERT_EQ(beCloseStream(hStream), kEncoderOk);

    const fs::path text = m_dir / "text.txt";
    // A 5000-byte text file that does not begin with an MP3 frame.
    std::ofstream(text) << std::string(5000, 'x');
    const std::vector<char> before = ReadBytes(text);
    // The tag must be refused and the file left byte for byte as it was.
    EXPECT_NE(beWriteInfoTag(hStream, text.c_str()), kEncoderOk);
    EXPECT_EQ(ReadBytes(text), before);
    // A missing file gives kEncoderFileError, and the call must not create it.
    EXPECT_EQ(beWriteVBRHeader((m_dir / "missing.mp3").c_str()), kEncoderFileError);
    EXPECT_FALSE(fs::exists(m_dir / "missing.mp3"));
}

}  // namespace
