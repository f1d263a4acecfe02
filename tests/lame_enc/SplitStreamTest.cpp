// SPDX-License-Identifier: GPL-3.0-or-later
// One stream's encoding split over threads, through the library's exported
// functions: the joined file checked frame by frame, its sound against the
// one-stream file's, and the cases that must stay one stream.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "lame_enc/BladeEncoder.h"
#include "tests/support/Mp3Check.h"
#include "tests/support/Mp3Frames.h"
#include "tests/support/Mp3Pcm.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kBlockFrames = 128;  // the library's block and tail, in frames
constexpr uint32_t kTailFrames = 2;

struct Signal
{
    uint32_t nRate = 0;
    int nChannels = 0;
    std::vector<float> left;  // 16-bit range, as the engine hands samples over
    std::vector<float> right;
};

// Music-like material: a chord gliding in pitch and level, noise, and a
// click every 0.7 s so the encoder switches to short blocks now and then.
Signal MakeSignal(uint32_t nRate, int nChannels, uint32_t nSamples)
{
    Signal signal{nRate, nChannels, std::vector<float>(nSamples), std::vector<float>(nSamples)};
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 300.0f);
    double dPhase[3] = {0, 0, 0};
    for (uint32_t i = 0; i < nSamples; ++i) {
        const double t = static_cast<double>(i) / nRate;
        const double dGlide = 1.0 + 0.2 * std::sin(2 * M_PI * 0.1 * t);
        const double dLevel = 0.5 + 0.4 * std::sin(2 * M_PI * 0.37 * t);
        double dValue = 0.0;
        const double kBase[3] = {220.0, 277.2, 329.6};
        for (int k = 0; k < 3; ++k) {
            dPhase[k] += 2 * M_PI * kBase[k] * dGlide / nRate;
            dValue += std::sin(dPhase[k]) * 5000.0 * dLevel;
        }
        if (std::fmod(t, 0.7) < 0.002)
            dValue += 12000.0 * std::sin(2 * M_PI * 3000.0 * t);
        signal.left[i] = static_cast<float>(dValue) + noise(random);
        signal.right[i] = static_cast<float>(-0.7 * dValue) + noise(random);
    }
    return signal;
}

// nVbr -1 asks for a constant nKbps, 0..9 for that VBR level.
EncoderConfig MakeConfig(uint32_t nRate, int nChannels, uint32_t nKbps, uint8_t nQuality = 9, int nVbr = -1)
{
    EncoderConfig config{};
    config.configKind = kEncoderConfigKind;
    config.recordVersion = kEncoderConfigVersion;
    config.recordSize = kEncoderConfigSize;
    config.sampleRate = nRate;
    config.mode = nChannels == 1 ? kEncoderModeMono : kEncoderModeStereo;
    config.bitrate = nKbps;
    config.preset = kEncoderNoPreset;
    config.mpegVersion = 1;
    config.writeVbrHeader = 1;
    config.disableReservoir = 1;
    config.quality = EncoderQualityWord(nQuality);
    if (nVbr >= 0) {
        config.enableVbr = 1;
        config.vbrQuality = nVbr;
        config.vbrMethod = kEncoderVbrMethodDefault;
    }
    return config;
}

std::vector<char> ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class SplitStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("split_stream_test_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Encodes as the engine does: whole chunks, a short last one, the flush,
    // then the tag by path. nThreads 0 leaves beSetStreamThreads uncalled.
    fs::path Encode(const Signal& signal, uint32_t nKbps, uint32_t nThreads, const std::string& strName,
                    uint8_t nQuality = 9, int nVbr = -1)
    {
        const fs::path path = m_dir / strName;
        const EncoderConfig config = MakeConfig(signal.nRate, signal.nChannels, nKbps, nQuality, nVbr);
        uint32_t nChunk = 0, nOutput = 0;
        EncoderStream hStream = 0;
        EXPECT_EQ(beInitStream(&config, &nChunk, &nOutput, &hStream, 0, 0, "", "", "", "", "", "", "", 0, 0, 30, 5,
                               16000, 2400),
                  kEncoderOk);
        if (nThreads > 0) {
            EXPECT_EQ(beSetStreamThreads(hStream, nThreads, &nOutput), m_nThreadsResult);
        }
        std::vector<uint8_t> output(nOutput);
        std::FILE* pFile = std::fopen(path.c_str(), "wb");
        const uint32_t nPerCall = nChunk / static_cast<uint32_t>(signal.nChannels);
        const auto nSamples = static_cast<uint32_t>(signal.left.size());
        uint32_t nWritten = 0;
        for (uint32_t nDone = 0; nDone < nSamples; nDone += nPerCall) {
            const uint32_t n = std::min(nPerCall, nSamples - nDone);
            EXPECT_EQ(beEncodeChunkFloatS16NI(hStream, n, &signal.left[nDone],
                                              signal.nChannels == 2 ? &signal.right[nDone] : nullptr, output.data(),
                                              &nWritten),
                      kEncoderOk);
            std::fwrite(output.data(), 1, nWritten, pFile);
        }
        EXPECT_EQ(beDeinitStream(hStream, output.data(), &nWritten), kEncoderOk);
        std::fwrite(output.data(), 1, nWritten, pFile);
        std::fclose(pFile);
        EXPECT_EQ(beCloseStream(hStream), kEncoderOk);
        beWriteInfoTag(hStream, path.c_str());  // none at 8 kbit/s: the tag tests look for it
        return path;
    }

    fs::path m_dir;
    uint32_t m_nThreadsResult = kEncoderOk;  // what Encode expects of beSetStreamThreads
};

// What the first frame's tag states against what the frames show, and the
// exact length libmpg123 decodes with it. nTocSlack: LAME's own seek
// table sums frame bitrates, not bytes, and drifts a few 256ths late.
void ExpectTrueTag(const fs::path& path, uint64_t nSamples, uint32_t nTocSlack)
{
    const Mp3FrameWalk walk = WalkMp3Frames(path.string());
    ASSERT_TRUE(walk.whole);
    ASSERT_TRUE(walk.hasTag);
    const uint32_t nAudioFrames = static_cast<uint32_t>(walk.frames.size() - 1);
    uint64_t nAllBytes = 0;
    for (const uint32_t nBytes : walk.frames)
        nAllBytes += nBytes;
    EXPECT_EQ(walk.tagFrames, nAudioFrames);
    EXPECT_EQ(walk.tagBytes, nAllBytes);
    EXPECT_EQ(walk.musicLength, nAllBytes);
    EXPECT_EQ(walk.musicCrc, walk.computedMusicCrc);
    EXPECT_EQ(walk.tagCrc, walk.computedTagCrc);
    EXPECT_EQ(walk.delay, 576u);
    EXPECT_EQ(uint64_t{nAudioFrames} * walk.frameSamples - walk.delay - walk.padding, nSamples);

    // Entry i points at a frame that starts at i% of the frames, or at
    // most 1/2048 of them earlier (where the writer sampled), in 256ths of
    // the stream counted from the tag frame.
    std::vector<uint64_t> offsets{walk.frames[0]};
    for (uint32_t k = 1; k < nAudioFrames; ++k)
        offsets.push_back(offsets.back() + walk.frames[k]);
    for (uint32_t i = 0; i < 100; ++i) {
        const uint64_t nTarget = uint64_t{i} * nAudioFrames / 100;
        const uint64_t nEarliest = nTarget - std::min<uint64_t>(nTarget, nAudioFrames / 2048 + 1);
        const auto fnEntry = [&](uint64_t k) { return std::min<uint64_t>(255, 256 * offsets[k] / nAllBytes); };
        EXPECT_GE(walk.toc[i], fnEntry(nEarliest)) << "entry " << i;
        EXPECT_LE(walk.toc[i], fnEntry(nTarget) + nTocSlack) << "entry " << i;
    }
    EXPECT_EQ(InspectMp3(path.string()).samplesPerChannel, static_cast<int64_t>(nSamples));
}

struct Fidelity
{
    double dSnr;
    double dWorstWindow;  // the lowest SNR of any 50 ms window
};

Fidelity MeasureFidelity(const Signal& signal, const fs::path& path)
{
    int nChannels = 0;
    const std::vector<float> decoded = DecodeMp3Floats(path.string(), nChannels);
    EXPECT_EQ(nChannels, signal.nChannels);
    EXPECT_EQ(decoded.size(), signal.left.size() * signal.nChannels);
    const size_t nWindow = signal.nRate / 20;
    double dSignal = 0, dNoise = 0, dWindowSignal = 0, dWindowNoise = 0;
    Fidelity fidelity{0, 1e9};
    for (size_t i = 0; i < signal.left.size() && (i + 1) * nChannels <= decoded.size(); ++i) {
        for (int c = 0; c < nChannels; ++c) {
            const double dSource = (c == 0 ? signal.left[i] : signal.right[i]) / 32768.0;
            const double dError = decoded[i * nChannels + c] - dSource;
            dWindowSignal += dSource * dSource;
            dWindowNoise += dError * dError;
        }
        if ((i + 1) % nWindow == 0) {
            fidelity.dWorstWindow = std::min(fidelity.dWorstWindow, 10 * std::log10(dWindowSignal / dWindowNoise));
            dSignal += dWindowSignal;
            dNoise += dWindowNoise;
            dWindowSignal = dWindowNoise = 0;
        }
    }
    fidelity.dSnr = 10 * std::log10(dSignal / dNoise);
    return fidelity;
}

struct SplitCase
{
    const char* pszName;
    uint32_t nRate;
    int nChannels;
    uint32_t nKbps;
    uint32_t nSamples;
    uint8_t nQuality;
    int nVbr = -1;  // a VBR level, or constant nKbps
};

class SplitStreamCaseTest : public SplitStreamTest, public ::testing::WithParamInterface<SplitCase>
{
};

TEST_P(SplitStreamCaseTest, JoinedStreamHasATrueTagAndTheOneStreamSound)
{
    const SplitCase& row = GetParam();
    const Signal signal = MakeSignal(row.nRate, row.nChannels, row.nSamples);
    const fs::path one = Encode(signal, row.nKbps, 0, "one.mp3", row.nQuality, row.nVbr);
    const fs::path split = Encode(signal, row.nKbps, 4, "split.mp3", row.nQuality, row.nVbr);
    ASSERT_NE(ReadBytes(one), ReadBytes(split)) << "the stream was not split";

    // The reader agrees with LAME's own tag, so it can judge the joined one.
    {
        SCOPED_TRACE("one stream");
        ExpectTrueTag(one, row.nSamples, 3);
    }
    {
        SCOPED_TRACE("split");
        ExpectTrueTag(split, row.nSamples, 0);
    }
    if (row.nVbr >= 0) {
        // Each block stream chose its own bitrates: the frames differ in size.
        const Mp3FrameWalk walk = WalkMp3Frames(split.string());
        const std::set<uint32_t> sizes(walk.frames.begin() + 1, walk.frames.end());
        EXPECT_GT(sizes.size(), 2u);
    }
    const Fidelity oneFidelity = MeasureFidelity(signal, one);
    const Fidelity splitFidelity = MeasureFidelity(signal, split);
    EXPECT_GE(splitFidelity.dSnr, oneFidelity.dSnr - 0.5);
    EXPECT_GE(splitFidelity.dWorstWindow, oneFidelity.dWorstWindow - 3.0);
    RecordProperty("snr_one", std::to_string(oneFidelity.dSnr));
    RecordProperty("snr_split", std::to_string(splitFidelity.dSnr));
    RecordProperty("worst_one", std::to_string(oneFidelity.dWorstWindow));
    RecordProperty("worst_split", std::to_string(splitFidelity.dWorstWindow));
}

INSTANTIATE_TEST_SUITE_P(
    Streams, SplitStreamCaseTest,
    ::testing::Values(SplitCase{"stereo44k", 44100, 2, 128, 44100 * 12 + 333, 9},
                      SplitCase{"mono22k", 22050, 1, 64, 22050 * 12 + 333, 9},
                      // The shortest input that splits: two blocks, their tail and one sample.
                      SplitCase{"shortestSplit", 44100, 2, 128, (2 * kBlockFrames + kTailFrames) * 1152 + 1, 9},
                      // The encoder's best analysis, whose state reaches further back.
                      SplitCase{"stereo44kQuality2", 44100, 2, 192, 44100 * 12 + 333, 2},
                      // Variable bitrate: every block stream at the same level, one Xing tag for all.
                      SplitCase{"stereo44kV2", 44100, 2, 0, 44100 * 12 + 333, 9, 2},
                      SplitCase{"mono22kV5Quality2", 22050, 1, 0, 22050 * 12 + 333, 2, 5}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.pszName); });

TEST_F(SplitStreamTest, OneThreadAndShortInputGiveTheOneStreamBytes)
{
    struct Case
    {
        const char* pszWhat;
        uint32_t nSamples;
        uint32_t nThreads;
    };
    const Case cases[] = {
        {"one thread", 44100 * 8, 1},
        {"one block and one sample", kBlockFrames * 1152 + 1, 4},
        {"two blocks and their tail", (2 * kBlockFrames + kTailFrames) * 1152, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        const Signal signal = MakeSignal(44100, 2, c.nSamples);
        const std::vector<char> one = ReadBytes(Encode(signal, 128, 0, "one.mp3"));
        EXPECT_EQ(ReadBytes(Encode(signal, 128, c.nThreads, "threads.mp3")), one);
    }
}

TEST_F(SplitStreamTest, StreamsThatResampleOrHaveStartedStayOneStream)
{
    // 8 kbit/s makes libmp3lame resample 44.1 kHz to 8 kHz: no frame grid to cut on.
    const Signal signal = MakeSignal(44100, 2, 44100 * 8);
    const std::vector<char> one = ReadBytes(Encode(signal, 8, 0, "one.mp3"));
    EXPECT_EQ(ReadBytes(Encode(signal, 8, 4, "threads.mp3")), one);

    const EncoderConfig config = MakeConfig(44100, 2, 128);
    uint32_t nChunk = 0, nOutput = 0;
    EncoderStream hStream = 0;
    ASSERT_EQ(
        beInitStream(&config, &nChunk, &nOutput, &hStream, 0, 0, "", "", "", "", "", "", "", 0, 0, 30, 5, 16000, 2400),
        kEncoderOk);
    EXPECT_EQ(beSetStreamThreads(hStream, 2, nullptr), kEncoderBadArgument);
    std::vector<uint8_t> output(nOutput);
    uint32_t nWritten = 0;
    ASSERT_EQ(
        beEncodeChunkFloatS16NI(hStream, nChunk / 2, signal.left.data(), signal.right.data(), output.data(), &nWritten),
        kEncoderOk);
    uint32_t nNewOutput = 0;
    EXPECT_EQ(beSetStreamThreads(hStream, 2, &nNewOutput), kEncoderFailed);
    EXPECT_EQ(beCloseStream(hStream), kEncoderOk);
    EXPECT_EQ(beSetStreamThreads(hStream, 2, &nNewOutput), kEncoderBadHandle);
}

TEST_F(SplitStreamTest, AStreamThatCannotHaveItsThreadsStaysOne)
{
    const Signal signal = MakeSignal(44100, 2, 44100 * 8);
    const std::vector<char> one = ReadBytes(Encode(signal, 128, 0, "one.mp3"));
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0)
        fs::permissions(m_dir, fs::perms::all);
    const pid_t pid = ::fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        // A process at its thread limit (root ignores the limit): no thread can start.
        const rlimit none{0, 0};
        if ((::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ||
            ::setrlimit(RLIMIT_NPROC, &none) != 0)
            ::_exit(99);
        m_nThreadsResult = kEncoderFailed;
        try {
            Encode(signal, 128, 4, "threads.mp3");
        } catch (...) {
            ::_exit(2);  // out of the library's C functions
        }
        ::_exit(HasFailure() ? 1 : 0);
    }
    int nStatus = 0;
    ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(nStatus)) << "signal " << WTERMSIG(nStatus);
    ASSERT_EQ(WEXITSTATUS(nStatus), 0) << "1: a check failed, 2: an exception escaped";
    EXPECT_EQ(ReadBytes(m_dir / "threads.mp3"), one);
}

}  // namespace
