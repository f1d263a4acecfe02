// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end conversions through the three stage threads, each MP3 checked
// with an independent decoder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <thread>

#include "engine/EncoderThreads.h"
#include "engine/Stages.h"
#include "platform/MessageBox.h"
#include "platform/Tick.h"
#include "settings/ConversionSettings.h"
#include "tests/engine_pipeline/PipelineHarness.h"
#include "tests/support/Mp3Check.h"
#include "tests/support/Mp3Pcm.h"
#include "tests/support/ThreadCount.h"

namespace fs = std::filesystem;

namespace {

// Bound for the stage threads to end once Convert has returned.
constexpr uint32_t kStageWaitMs = 10000;
// Samples per channel in one MPEG-1 Layer III frame, used as the tolerance on the decoded length.
constexpr size_t kMp3FrameSamples = 1152;

// The 0.5 amplitude here is what PipelineFilter's dSourceRms of 0.5/√2 assumes.
FlacFixtureShape ToneSpec(uint32_t nRate, uint32_t nChannels, uint32_t nBits, uint32_t nFrames, double dFrequency)
{
    FlacFixtureShape fixture;
    fixture.sampleRate = nRate;
    fixture.channels = nChannels;
    fixture.bitsPerSample = nBits;
    fixture.samples = MakeSine(nFrames, nChannels, nBits, nRate, dFrequency, 0.5);
    return fixture;
}

// Pairs the settings a conversion uses with the output format and frame bitrate they must resolve
// to.
struct ConversionCase
{
    const char* pszName;
    uint32_t nRate;
    uint32_t nChannels;
    uint32_t nBits;
    uint32_t nFrames;
    int16_t nFrequencyIndex;  // into FrequencyTable; 0 is Automatic
    int16_t nChannelMode;
    int16_t nBitrateIndex;
    uint32_t nExpectedRate;
    int nExpectedChannels;
    int nExpectedKbps;
};

// The "empty" case has zero frames, so only the zero-length path through the stages is exercised.
const ConversionCase kConversionCases[] = {
    {"stereo_44100_16bit", 44100, 2, 16, 2 * 44100, 0, CHANNEL_AUTOMATIC, 11, 44100, 2, 128},
    {"stereo_48000_24bit_to_44100", 48000, 2, 24, 2 * 48000, 0, CHANNEL_AUTOMATIC, 11, 44100, 2, 128},
    {"mono_to_stereo", 44100, 1, 16, 44100, 0, CHANNEL_STEREO, 11, 44100, 2, 128},
    {"six_channels_to_two", 48000, 6, 16, 48000, 0, CHANNEL_AUTOMATIC, 11, 44100, 2, 128},
    {"mono_8bit_22050", 22050, 1, 8, 22050, 0, CHANNEL_AUTOMATIC, 11, 22050, 1, 128},
    // Below twice the low-pass cut-off the rate conversion cuts instead; a
    // bitrate that MPEG 2.5 offers keeps the encoder at this rate.
    {"stereo_to_mono_11025", 44100, 2, 16, 44100, 2, CHANNEL_MONO, 3, 11025, 1, 32},
    {"empty", 44100, 2, 16, 0, 0, CHANNEL_AUTOMATIC, 11, 44100, 2, 128},
    // Neither a multiple of a FLAC block nor of an encoder chunk.
    {"odd_length", 44100, 2, 16, 44100 + 777, 0, CHANNEL_AUTOMATIC, 11, 44100, 2, 128},
};

class PipelineConversion : public testing::TestWithParam<ConversionCase>
{
protected:
    // The test writes g_settings directly, so it is restored for the tests that follow.
    void SetUp() override { m_saved = g_settings; }
    void TearDown() override { g_settings = m_saved; }

private:
    ConversionSettings m_saved;
};

TEST_P(PipelineConversion, ProducesConstantBitrateMp3OfTheResolvedFormat)
{
    const ConversionCase& c = GetParam();
    g_settings.bitrateIndex = c.nBitrateIndex;
    g_settings.frequencyIndex = c.nFrequencyIndex;
    g_settings.channelMode = c.nChannelMode;
    // The resolved format is asserted before any conversion, so a mis-resolved case stops here
    // instead of failing later on the MP3.
    const int nOutRate = static_cast<int>(ResolveOutputRate(c.nRate));
    const int nOutChannels = ResolveOutputChannels(static_cast<int>(c.nChannels));
    ASSERT_EQ(nOutRate, static_cast<int>(c.nExpectedRate));
    ASSERT_EQ(nOutChannels, c.nExpectedChannels);

    CPipelineHarness harness;
    harness.PrepareTask(c.pszName, ToneSpec(c.nRate, c.nChannels, c.nBits, c.nFrames, 1000.0), nOutRate, nOutChannels);
    EXPECT_EQ(harness.Convert(), 1);
    ASSERT_TRUE(harness.WaitStages(kStageWaitMs));
    EXPECT_EQ(harness.State().m_bRunning.load(), 1);
    // gtest evaluates the streamed message only when the expectation fails, so front() is called
    // only when the list is not empty.
    EXPECT_TRUE(harness.ErrorLines().empty()) << harness.ErrorLines().front();
    // The OR of the three flags is zero only when every stage has cleared its flag.
    EXPECT_EQ(
        harness.Task().m_bDecoding.load() | harness.Task().m_bEffecting.load() | harness.Task().m_bEncoding.load(), 0);

    const Mp3Facts mp3 = InspectMp3(harness.Task().m_strDest);
    ASSERT_TRUE(mp3.opened);
    EXPECT_EQ(mp3.rate, nOutRate);
    EXPECT_EQ(mp3.channels, nOutChannels);
    EXPECT_TRUE(mp3.infoTagFirst);
    for (int nBitrate : mp3.frameBitrates)
        EXPECT_EQ(nBitrate, c.nExpectedKbps);
    // Example: 96000 frames at 48000 Hz to 44100 Hz gives 88200 expected frames per channel,
    // allowed to differ by one 1152-sample frame.
    const double dExpectedFrames = static_cast<double>(c.nFrames) * nOutRate / c.nRate;
    EXPECT_NEAR(static_cast<double>(mp3.samplesPerChannel), dExpectedFrames, kMp3FrameSamples);
    // The encoder counts every sample it took from its ring.
    EXPECT_NEAR(static_cast<double>(harness.State().m_nCurrentDone.load()), dExpectedFrames * nOutChannels,
                2.0 * nOutChannels);
}

// The case name becomes the test name, so it must contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PipelineConversion, testing::ValuesIn(kConversionCases),
                         [](const auto& info) { return std::string(info.param.pszName); });

// Each case bounds the gain in dB of the decoded middle RMS against the source RMS.
struct FilterCase
{
    const char* pszName;
    double dFrequency;
    double dMinGainDb;
    double dMaxGainDb;
    // Defaults to true, so the first three entries run with the speech processing.
    bool bSpeechFilter = true;
};

const FilterCase kFilterCases[] = {
    // By default a 7 kHz low-pass and a 100 Hz high-pass shape every file.
    {"passband_1kHz", 1000.0, -1.0, 1.0},
    {"above_lowpass_10kHz", 10000.0, -100.0, -6.0},
    {"below_highpass_50Hz", 50.0, -100.0, -10.0},
    // Without the speech processing only the encoder's own low-pass for the
    // bitrate remains, far above these.
    {"no_filter_1kHz", 1000.0, -1.5, 1.5, false},
    {"no_filter_10kHz", 10000.0, -1.5, 1.5, false},
    {"no_filter_50Hz", 50.0, -1.5, 1.5, false},
};

// Restores the settings a test changes.
class SettingsScope
{
public:
    SettingsScope() : m_saved(g_settings) {}
    ~SettingsScope() { g_settings = m_saved; }
    // Copying is deleted so only one object restores the settings.
    SettingsScope(const SettingsScope&) = delete;
    SettingsScope& operator=(const SettingsScope&) = delete;

private:
    ConversionSettings m_saved;
};

class PipelineFilter : public testing::TestWithParam<FilterCase>
{
};

TEST_P(PipelineFilter, ShapesTheToneLevel)
{
    const FilterCase& c = GetParam();
    SettingsScope settings;
    g_settings.speechFilter = c.bSpeechFilter;
    CPipelineHarness harness;
    // Three seconds of tone give MiddleRms 66150 frames to measure.
    harness.PrepareTask(c.pszName, ToneSpec(44100, 2, 16, 3 * 44100, c.dFrequency), 44100, 2);
    EXPECT_EQ(harness.Convert(), 1);
    ASSERT_TRUE(harness.WaitStages(kStageWaitMs));

    const Mp3Pcm pcm = DecodeMp3Pcm(harness.Task().m_strDest);
    ASSERT_EQ(pcm.nChannels, 2);
    // Example: a decoded RMS of 0.1768 against 0.3536 gives 20·log10(0.5) ≈ −6.02 dB.
    const double dSourceRms = 0.5 / std::sqrt(2.0);
    for (int nChannel = 0; nChannel < 2; ++nChannel) {
        const double dGainDb = 20.0 * std::log10(MiddleRms(pcm, nChannel) / dSourceRms);
        EXPECT_GE(dGainDb, c.dMinGainDb) << "channel " << nChannel;
        EXPECT_LE(dGainDb, c.dMaxGainDb) << "channel " << nChannel;
    }
}

INSTANTIATE_TEST_SUITE_P(Tones, PipelineFilter, testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return std::string(info.param.pszName); });

// A quiet tone at 320 kbit/s: the ten-bit sample mask buries it in its own
// distortion; without it the encoder's noise decides (libmp3lame alone at
// quality 9: 54 dB).
TEST(PipelineResolution, QuietToneKeepsItsCleannessOnlyWithoutTheSampleMask)
{
    const struct
    {
        bool bSpeechFilter;
        double dMinDb, dMaxDb;
    } kCases[] = {{false, 45.0, 200.0}, {true, 0.0, 35.0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.bSpeechFilter ? "speech filter" : "no filter");
        // A fresh scope and harness for each case, so each starts from the saved settings in its
        // own folder.
        SettingsScope settings;
        g_settings.speechFilter = c.bSpeechFilter;
        g_settings.bitrateIndex = 16;
        CPipelineHarness harness;
        FlacFixtureShape shape = ToneSpec(44100, 2, 16, 3 * 44100, 1000.0);
        // Only ToneSpec's rate, channel and bit fields are kept; the samples are replaced, so the
        // call must describe the same 3 s stereo 16-bit layout.
        shape.samples = MakeSine(3 * 44100, 2, 16, 44100, 1000.0, 0.01);  // -40 dBFS
        harness.PrepareTask("quiet", shape, 44100, 2);
        EXPECT_EQ(harness.Convert(), 1);
        ASSERT_TRUE(harness.WaitStages(kStageWaitMs));

        const Mp3Pcm pcm = DecodeMp3Pcm(harness.Task().m_strDest);
        ASSERT_EQ(pcm.nChannels, 2);
        for (int nChannel = 0; nChannel < 2; ++nChannel) {
            const double dDb = ToneToResidualDb(pcm, nChannel, 1000.0);
            EXPECT_GE(dDb, c.dMinDb) << "channel " << nChannel;
            EXPECT_LE(dDb, c.dMaxDb) << "channel " << nChannel;
        }
    }
}

// Long enough that the two rings cannot hold it: the decoder can only finish
// when the encoder keeps up.
FlacFixtureShape LongSpec()
{
    // Sixty seconds of stereo is 2,646,000 frames, 5,292,000 samples.
    return ToneSpec(44100, 2, 16, 60 * 44100, 1000.0);
}

void ExpectNoStageRunning(CPipelineHarness& harness)
{
    EXPECT_EQ(harness.Task().m_bDecoding.load(), 0);
    EXPECT_EQ(harness.Task().m_bEffecting.load(), 0);
    EXPECT_EQ(harness.Task().m_bEncoding.load(), 0);
}

struct MissingSourceCase
{
    const char* pszName;
    // Builds the source path to try from the harness folder and the path of the real fixture.
    std::string (*fnPath)(const fs::path& folder, const std::string& strExisting);
    const char* pszCause;  // %1 stands for the path
};

std::string PathNotThere(const fs::path& folder, const std::string&)
{
    return (folder / "absent.flac").string();
}

// Treats an existing file as a folder, so a component of the path is not a directory.
std::string PathThroughAFile(const fs::path&, const std::string& strExisting)
{
    return strExisting + "/inner.flac";
}

std::string PathTooLong(const fs::path& folder, const std::string&)
{
    // A 300-character name is longer than the 255-byte name limit of common file systems.
    return (folder / (std::string(300, 'n') + ".flac")).string();
}

const MissingSourceCase kMissingSourceCases[] = {
    {"not_found", PathNotThere, "%1 was not found."},
    {"through_a_file", PathThroughAFile, "%1 contains an incorrect path."},
    {"name_too_long", PathTooLong, "%1 contains an incorrect path."},
};

class PipelineMissingSource : public testing::TestWithParam<MissingSourceCase>
{
};

TEST_P(PipelineMissingSource, LogsOneFileErrorAndStartsNoThread)
{
    const MissingSourceCase& c = GetParam();
    CPipelineHarness harness;
    CConversionTask& task = harness.PrepareTask("real", ToneSpec(44100, 2, 16, 4410, 1000.0), 44100, 2);
    // The fixture is written before the path is swapped, so PathThroughAFile has a real file to
    // pass through.
    task.m_strSource = c.fnPath(harness.Folder(), task.m_strSource);

    // The failure is reported before either thread slot is filled and the running flag is cleared,
    // leaving exactly one log line.
    EXPECT_EQ(harness.Convert(), 0);
    EXPECT_EQ(harness.State().m_pEffectsThread.Get(), nullptr);
    EXPECT_EQ(harness.State().m_pEncoderThread.Get(), nullptr);
    EXPECT_EQ(harness.State().m_bRunning.load(), 0);
    ExpectNoStageRunning(harness);
    std::string strCause = c.pszCause;
    // Puts the source path in place of the %1 in the expected cause.
    strCause.replace(strCause.find("%1"), 2, task.m_strSource);
    ASSERT_EQ(harness.Log().size(), 1u);
    EXPECT_EQ(harness.Log()[0].nKind, LOG_ERROR);
    EXPECT_EQ(harness.Log()[0].strText, "File Error: " + strCause);
    EXPECT_FALSE(fs::exists(task.m_strDest));
}

INSTANTIATE_TEST_SUITE_P(Paths, PipelineMissingSource, testing::ValuesIn(kMissingSourceCases),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST(PipelineFailure, FileErrorTextIsCutTo1024Characters)
{
    CPipelineHarness harness;
    CConversionTask& task = harness.PrepareTask("real", ToneSpec(44100, 2, 16, 4410, 1000.0), 44100, 2);
    // Missing folders, then a name whose first "é" (two bytes) is the
    // 1,024th character of the text and whose second one is cut off.
    fs::path folder = harness.Folder();
    // Three 250-character folder names keep each component under the name limit while making the
    // prefix long.
    for (int i = 0; i < 3; ++i)
        folder /= std::string(250, 'd');
    const std::string strPrefix = folder.string() + "/";
    // Leaves room for at least ten 'f's before the two-byte characters.
    ASSERT_LT(strPrefix.size(), 1023u - 10);
    task.m_strSource = strPrefix + std::string(1023 - strPrefix.size(), 'f') + "\xC3\xA9\xC3\xA9.flac";

    EXPECT_EQ(harness.Convert(), 0);
    ASSERT_EQ(harness.Log().size(), 1u);
    // Of the source, 1023 ASCII bytes plus both bytes of the first "é" make 1024 characters; the
    // cut keeps that sequence whole and drops the rest of the cause text.
    EXPECT_EQ(harness.Log()[0].strText, "File Error: " + task.m_strSource.substr(0, 1023 + 2));
}

TEST(PipelineFailure, AccessDeniedNamesTheFile)
{
    // Root bypasses file permission checks, so mode 0 would not deny access.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not apply to root";
    CPipelineHarness harness;
    CConversionTask& task = harness.PrepareTask("locked", ToneSpec(44100, 2, 16, 4410, 1000.0), 44100, 2);
    ASSERT_EQ(chmod(task.m_strSource.c_str(), 0), 0);
    EXPECT_EQ(harness.Convert(), 0);
    ASSERT_EQ(harness.Log().size(), 1u);
    EXPECT_EQ(harness.Log()[0].strText, "File Error: Access to " + task.m_strSource + " was denied.");
}

TEST(PipelineFailure, UnwritableDestinationStopsDecoderAndEffectsEarly)
{
    CPipelineHarness harness;
    CConversionTask& task = harness.PrepareTask("long", LongSpec(), 44100, 2);
    task.m_strDest = (harness.Folder() / "no-such-folder" / "long.mp3").string();

    // Decoding ends only when the source is used up or the batch stopped.
    EXPECT_EQ(harness.Convert(), 0);
    // The source can't fit in the rings, so the stages ending within the bound shows that the
    // cleared running flag stopped the decoder and effects.
    ASSERT_TRUE(harness.WaitStages(kStageWaitMs));
    EXPECT_EQ(harness.State().m_bRunning.load(), 0);
    // No sample was counted as encoded.
    EXPECT_EQ(harness.State().m_nCurrentDone.load(), 0u);
    ExpectNoStageRunning(harness);
    const auto errors = harness.ErrorLines();
    // The text ends with the system message for a missing folder.
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        "Error creating file " + task.m_strDest + ": No such file or directory"),
              errors.end());
    EXPECT_FALSE(fs::exists(task.m_strDest));
}

TEST(PipelineFailure, EffectsChainThatCannotBeBuiltStartsNoEncoder)
{
    CPipelineHarness harness;
    // libsox refuses a target rate of 0.
    CConversionTask& task = harness.PrepareTask("norate", ToneSpec(44100, 2, 16, 4410, 1000.0), 0, 2);
    harness.Convert();
    ASSERT_TRUE(harness.WaitStages(kStageWaitMs));
    EXPECT_EQ(harness.State().m_bRunning.load(), 0);
    // The encoder slot stays empty because the effects chain failed first.
    EXPECT_EQ(harness.State().m_pEncoderThread.Get(), nullptr);
    ExpectNoStageRunning(harness);
    const auto errors = harness.ErrorLines();
    EXPECT_NE(std::find(errors.begin(), errors.end(), "An error occurred while processing audio data"), errors.end());
    EXPECT_FALSE(fs::exists(task.m_strDest));
}

TEST(PipelineFailure, MissingEncoderLibraryStopsTheConversion)
{
    std::vector<std::string> boxes;
    const MessageBoxHandler fnPrevious =
        SetMessageBoxHandler([&](const std::string& strText, const std::string&, unsigned) {
            boxes.push_back(strText);
            return IDOK;
        });
    CPipelineHarness harness;
    // The harness folder holds no such library, so loading fails.
    SetEncoderLibraryPath((harness.Folder() / "liblame_enc.so").string());
    CConversionTask& task = harness.PrepareTask("long", LongSpec(), 44100, 2);

    EXPECT_EQ(harness.Convert(), 0);
    const bool bEnded = harness.WaitStages(kStageWaitMs);
    // Both hooks are restored before the ASSERT, which would return early and leave them set for
    // later tests.
    SetEncoderLibraryPath("");
    SetMessageBoxHandler(fnPrevious);
    ASSERT_TRUE(bEnded);
    EXPECT_EQ(harness.State().m_bRunning.load(), 0);
    ExpectNoStageRunning(harness);
    const auto errors = harness.ErrorLines();
    EXPECT_NE(std::find(errors.begin(), errors.end(), "Error loading liblame_enc.so"), errors.end());
    // The box text capitalises "Loading", unlike the log line.
    EXPECT_EQ(boxes, std::vector<std::string>{"Error Loading liblame_enc.so"});
    EXPECT_FALSE(fs::exists(task.m_strDest));
}

// Moments at which Cancel clears the stop flag.
struct CancelCase
{
    const char* pszName;
    bool bPaused;
    // Polled by the cancelling thread until it returns true or 30 s pass.
    bool (*fnReached)(CPipelineHarness& harness);
};

const CancelCase kCancelCases[] = {
    {"effects_started", false, [](CPipelineHarness& h) { return h.Task().m_bEffecting.load() != 0; }},
    {"encoding", false, [](CPipelineHarness& h) { return h.State().m_nCurrentDone.load() > 0; }},
    // Paused: the encoder takes nothing, so the rings fill and the decoder
    // and the effects stage wait for room.
    {"rings_full_while_paused", true,
     [](CPipelineHarness&) {
         // Both rings must be below an eighth free, which shows the decoder and the effects stage
         // are each blocked on room.
         return g_pDecodedRing->Writable() < kSampleRingCapacity / 8 &&
                g_pProcessedRing->Writable() < kSampleRingCapacity / 8;
     }},
};

class PipelineCancel : public testing::TestWithParam<CancelCase>
{
};

TEST_P(PipelineCancel, EndsAllThreeStagesPromptly)
{
    const CancelCase& c = GetParam();
    // The encoding split over threads, whatever this machine's CPUs.
    SetEncoderThreads(4);
    // Counted before the harness exists, so the final check covers every thread the conversion
    // started.
    const size_t nThreadsBefore = SettledThreadCount();
    CPipelineHarness harness;
    harness.PrepareTask("long", LongSpec(), 44100, 2);
    // Set before Convert, so the encoder takes nothing from the start.
    harness.State().m_bPaused.store(c.bPaused ? 1 : 0);

    std::atomic<bool> bReached{false};
    // Polls every millisecond for up to 30 s, records whether the moment came, then clears the
    // running flag either way, so Convert cannot wait forever.
    std::thread canceller([&] {
        const uint32_t dwStart = GetTickCount();
        while (!c.fnReached(harness) && GetTickCount() - dwStart < 30000)
            SleepMs(1);
        bReached = c.fnReached(harness);
        harness.State().m_bRunning.store(0);
    });
    const int nResult = harness.Convert();
    // Joined after Convert returns, so the flag has been cleared before the stages are checked.
    canceller.join();

    EXPECT_TRUE(bReached);
    EXPECT_EQ(nResult, 0);
    ASSERT_TRUE(harness.WaitStages(5000));
    // Reset only after the stages have ended.
    SetEncoderThreads(0);
    ExpectNoStageRunning(harness);
    // Counting back down to the baseline shows that the encoder's own threads ended as well as the
    // three stages.
    EXPECT_TRUE(WaitForThreadCount(nThreadsBefore, 2000));  // the encoder's own threads too
}

INSTANTIATE_TEST_SUITE_P(Moments, PipelineCancel, testing::ValuesIn(kCancelCases),
                         [](const auto& info) { return std::string(info.param.pszName); });

}  // namespace
