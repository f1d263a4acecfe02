// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "batch/BatchRunner.h"
#include "engine/SampleRingScope.h"
#include "engine/Stages.h"
#include "filelist/TaskMaker.h"
#include "filelist/TrackTasks.h"
#include "platform/MessageBox.h"
#include "platform/Tick.h"
#include "tests/support/FlacFixture.h"
#include "tests/support/Mp3Check.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

struct LoggedLine
{
    std::string text;
    int kind;
};

// Runs real batches on the batch thread and collects what they post.
class BatchRunnerTest : public ::testing::Test
{
protected:
    // Each test starts from default settings so that a frequency index or folder left by an
    // earlier test cannot leak in. The output folder ends in a slash because task names are
    // appended to it directly, as the TaskMaker test's "/music/out/song.v2.mp3" shows.
    void SetUp() override
    {
        g_settings = ConversionSettings{};
        g_settings.outputFolder = (m_home.Path() / "out").string() + "/";
    }

    // Writes a stereo 16-bit 44.1 kHz sine FLAC under src. The default 22050 frames is half a
    // second, which the pause test relies on. EXPECT_TRUE is used rather than ASSERT_TRUE because
    // gtest's ASSERT macros only work in functions returning void.
    std::string MakeFlac(const std::string& strName, uint32_t nFrames = 22050)
    {
        const fs::path path = m_home.MakeDir("src") / strName;
        FlacFixtureShape shape;
        shape.samples = MakeSine(nFrames, 2, 16, 44100, 1000.0, 0.5);
        EXPECT_TRUE(WriteFlacFixture(path.string(), shape));
        return path.string();
    }

    // The task's info is fixed, whatever the file really holds: 44100 interleaved samples is half
    // a second of stereo. The expected totals come from here and not from the file. The source is
    // split into a slash-ended folder and a file name, the two parts MakeConversionTask takes.
    void AddTask(const std::string& strSource)
    {
        AudioFileInfo info;
        info.sampleRate = 44100;
        info.channels = 2;
        info.bitsPerSample = 16;
        info.interleavedSamples = 44100;
        const fs::path source(strSource);
        AddConversionTask(m_runner,
                          MakeConversionTask(source.parent_path().string() + "/", source.filename().string(), info));
    }

    // fnWatch sees every message after it was collected, on this thread.
    void Run(const std::function<void(CMessage&)>& fnWatch = nullptr)
    {
        m_runner.RunWithMessageQueue([&](CMessage& msg) {
            // Log lines are recorded before fnWatch runs, so a watcher reacting to a line already
            // finds it in m_lines.
            if (const auto* pLine = msg.Payload<CLogPayload>())
                m_lines.push_back({pLine->strText, pLine->nKind});
            // Only a batch that ran to its end posts this. The failure, cancel and
            // uncreatable-folder tests all expect the flag to stay false.
            if (msg.Id() == WM_CONV_FINISHED)
                m_bFinished = true;
            if (fnWatch)
                fnWatch(msg);
        });
    }

    // The last nCount lines' texts.
    std::vector<std::string> LastLines(size_t nCount) const
    {
        std::vector<std::string> texts;
        for (size_t i = m_lines.size() - std::min(nCount, m_lines.size()); i < m_lines.size(); ++i)
            texts.push_back(m_lines[i].text);
        return texts;
    }

    // Matches whole lines exactly, so expected texts include their trailing period.
    bool Logged(const std::string& strText) const
    {
        return std::any_of(m_lines.begin(), m_lines.end(),
                           [&](const LoggedLine& line) { return line.text == strText; });
    }

    // Same exact match as Logged, used to count per-task lines such as separators and OK statuses.
    size_t CountLogged(const std::string& strText) const
    {
        return std::count_if(m_lines.begin(), m_lines.end(),
                             [&](const LoggedLine& line) { return line.text == strText; });
    }

    CTempHome m_home;
    // Declared before m_runner, so it is constructed before the runner and destroyed after it.
    CSampleRingScope m_sampleRings;
    // Shared by every case in a looping test; those loops clear m_arrTasks and m_lines themselves
    // between cases.
    CBatchRunner m_runner;
    std::vector<LoggedLine> m_lines;
    bool m_bFinished = false;
};

// The runner logs this exact line once per task, plus once before the totals when the batch has
// more than one task.
const std::string kSeparator(99, '-');

// Every name in the folder, hidden ones included.
std::set<std::string> FilesIn(const fs::path& dir)
{
    // The tests use this listing to prove that no hidden temporary is left behind, not just that
    // no MP3 is.
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// a.mp3 and a (2).mp3 already exist, so the first "a" task gets a (3). The second gets a (4),
// because numbering also skips a name claimed earlier in the same batch. b.mp3 is free and keeps
// its plain name.
TEST_F(BatchRunnerTest, TakenNamesAreNumberedOnAcrossTheBatch)
{
    const fs::path out = m_home.MakeDir("out");
    // "keep" is 4 bytes; the file_size check of 4 later proves the file was not overwritten.
    std::ofstream(out / "a.mp3") << "keep";
    std::ofstream(out / "a (2).mp3") << "keep";
    const std::string strSource = MakeFlac("a.flac");
    AddTask(strSource);
    AddTask(strSource);
    AddTask(MakeFlac("b.flac"));
    Run();

    EXPECT_TRUE(m_bFinished);
    EXPECT_TRUE(Logged("Destination: " + (out / "a (3).mp3").string() + "."));
    EXPECT_TRUE(Logged("Destination: " + (out / "a (4).mp3").string() + "."));
    EXPECT_TRUE(Logged("Destination: " + (out / "b.mp3").string() + "."));
    // Over 1000 bytes shows that a real MP3, not a placeholder, landed under the numbered name.
    EXPECT_GT(fs::file_size(out / "a (4).mp3"), 1000u);
    EXPECT_EQ(fs::file_size(out / "a.mp3"), 4u);
    EXPECT_EQ(CountLogged("Converting status: OK."), 3u);
    EXPECT_EQ(CountLogged(kSeparator), 4u);  // one per task and one before the totals
    ASSERT_FALSE(m_lines.empty());
    // rfind with position 0 is a starts-with test: the very last line is the totals line.
    EXPECT_EQ(m_lines.back().text.rfind("Total time elapsed ", 0), 0u);
}

// The second task's source was never written. The batch stops there: only two tasks start,
// three.mp3 is never made, and no finished message is posted.
TEST_F(BatchRunnerTest, TheBatchStopsAtTheFirstFailure)
{
    AddTask(MakeFlac("one.flac"));
    AddTask((m_home.Path() / "src" / "gone.flac").string());
    AddTask(MakeFlac("three.flac"));
    Run();

    EXPECT_FALSE(m_bFinished);
    ASSERT_GE(m_lines.size(), 3u);
    EXPECT_EQ(m_lines.back().text, "Converting status: ERROR.");
    EXPECT_EQ(m_lines.back().kind, LOG_ERROR);
    EXPECT_EQ(m_lines[m_lines.size() - 2].text.rfind("File Error: ", 0), 0u);
    // The failed task left nothing at all in out, not even a hidden temporary.
    EXPECT_EQ(FilesIn(m_home.Path() / "out"), std::set<std::string>{"one.mp3"});
    EXPECT_EQ(CountLogged("Start a new converting task."), 2u);
    EXPECT_FALSE(fs::exists(m_home.Path() / "out" / "three.mp3"));
}

// The three nested folders don't exist yet and the runner makes them. With a single task there is
// one separator and no totals, so the status is the last line.
TEST_F(BatchRunnerTest, OneTaskHasNoTotalsButFinishesInAFolderItCreated)
{
    g_settings.outputFolder = (m_home.Path() / "deep" / "er" / "est").string() + "/";
    AddTask(MakeFlac("solo.flac"));
    Run();

    EXPECT_TRUE(m_bFinished);
    EXPECT_TRUE(fs::exists(m_home.Path() / "deep" / "er" / "est" / "solo.mp3"));
    EXPECT_EQ(CountLogged(kSeparator), 1u);
    EXPECT_EQ(m_lines.back().text, "Converting status: OK.");
}

TEST_F(BatchRunnerTest, AFolderThatCannotBeMadeEndsTheBatchWithoutStatus)
{
    // A regular file stands where a folder must be made, so creating blocker/sub fails with the
    // system's "Not a directory" text.
    std::ofstream(m_home.Path() / "blocker") << "a file where a folder should be";
    g_settings.outputFolder = (m_home.Path() / "blocker" / "sub").string() + "/";
    AddTask(MakeFlac("x.flac"));
    AddTask(MakeFlac("y.flac"));
    Run();

    EXPECT_FALSE(m_bFinished);
    ASSERT_FALSE(m_lines.empty());
    EXPECT_EQ(m_lines.back().text,
              "Fail to create folder " + (m_home.Path() / "blocker" / "sub").string() + " ! Not a directory.");
    // The batch ends before any task starts, so no task start is logged and the current-task
    // counter stays 0.
    EXPECT_EQ(CountLogged("Start a new converting task."), 0u);
    EXPECT_EQ(m_runner.m_nCurrentTask.load(), 0);
}

// An image whose album title is only in its cue sheet: its tracks are one
// album, and each MP3 gets the album's values.
TEST_F(BatchRunnerTest, TheTracksOfAnImageTitledOnlyByItsCueSheetFormAnAlbum)
{
    // Two seconds of audio. The cue sheet's INDEX times are minutes:seconds:frames, so track two
    // starts at one second and each track is about a second long.
    const std::string strImage = MakeFlac("image.flac", 44100 * 2);
    std::ofstream(m_home.Path() / "src" / "image.cue") << "TITLE \"Cue Album\"\n"
                                                          "FILE \"image.flac\" WAVE\n"
                                                          "  TRACK 01 AUDIO\n    TITLE \"One\"\n"
                                                          "    INDEX 01 00:00:00\n"
                                                          "  TRACK 02 AUDIO\n    TITLE \"Two\"\n"
                                                          "    INDEX 01 00:01:00\n";
    AudioFileInfo info;
    info.sampleRate = 44100;
    info.channels = 2;
    info.bitsPerSample = 16;
    // 44100 × 2 seconds × 2 channels = 176400 interleaved samples, matching the two-second image.
    info.interleavedSamples = 44100 * 2 * 2;
    std::vector<std::string> warnings;
    // One task for the whole image goes in, and one task per cue track is expected back.
    const std::vector<CConversionTask> tracks = SplitAlbumImages(
        {MakeConversionTask((m_home.Path() / "src").string() + "/", "image.flac", info)}, {}, warnings);
    ASSERT_EQ(tracks.size(), 2u);
    for (const CConversionTask& track : tracks)
        AddConversionTask(m_runner, track);
    Run();

    EXPECT_TRUE(m_bFinished);
    const auto albumLine = std::find_if(m_lines.begin(), m_lines.end(), [](const LoggedLine& line) {
        return line.text.rfind("Album \"Cue Album\" in ", 0) == 0;
    });
    EXPECT_NE(albumLine, m_lines.end());
    for (const CConversionTask& track : tracks) {
        // Both tracks must carry the album gain user text and the cue sheet's album title.
        const Id3Facts id3 = InspectId3(track.m_strDest);
        EXPECT_EQ(id3.userTexts.count("REPLAYGAIN_ALBUM_GAIN"), 1u) << track.m_strDest;
        EXPECT_EQ(id3.texts.at("TALB"), "Cue Album");
    }
}

// A file that fails part-way, and the MP3 the run made for it. A file that
// was there before keeps its name and its content.
TEST_F(BatchRunnerTest, AFailedFileLeavesNoMp3AndNothingElseIsRemoved)
{
    struct Case
    {
        const char* pszName;
        // The lambda receives the whole FLAC file as bytes and edits them in place.
        std::function<void(std::string&)> fnSpoil;  // the FLAC file's bytes
        std::string strLine;                        // the decoder's last line, up to its first digit
    };
    const Case cases[] = {
        {"cut short",
         [](std::string& strBytes) {
             // At a frame's start (sync code, 4096-sample block at 44.1 kHz):
             // libFLAC sees a clean end there.
             strBytes.resize(strBytes.find("\xFF\xF8\xC9", strBytes.size() / 2));
         },
         "Decoded "},
        {"damaged mid-file",
         [](std::string& strBytes) {
             // Flipping bits in 64 bytes from the middle corrupts the stream part-way, so decoding
             // stops there instead of reaching a clean end.
             for (size_t i = strBytes.size() / 2; i < strBytes.size() / 2 + 64; ++i)
                 strBytes[i] = static_cast<char>(strBytes[i] ^ 0x5A);
         },
         "Decoding stopped at "},
    };
    // Made once; each case uses names of its own, so the two cases cannot collide.
    const fs::path out = m_home.MakeDir("out");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        // The fixture and runner are shared across cases, so the previous case's lines and queued
        // task are dropped.
        m_lines.clear();
        m_runner.m_arrTasks.clear();
        // Three seconds, so the middle of the file lies well inside the audio frames.
        const std::string strSource = MakeFlac(std::string(c.pszName) + ".flac", 44100 * 3);
        std::string strBytes;
        {
            std::ifstream in(strSource, std::ios::binary);
            strBytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        c.fnSpoil(strBytes);
        // Written back with trunc so that the cut-short case really shrinks the file.
        std::ofstream(strSource, std::ios::binary | std::ios::trunc) << strBytes;
        const fs::path existing = out / (std::string(c.pszName) + ".mp3");
        // The pre-existing MP3 forces the run to claim "name (2).mp3"; afterwards it must still
        // hold "keep".
        std::ofstream(existing) << "keep";
        AddTask(strSource);
        Run();

        const fs::path claimed = out / (std::string(c.pszName) + " (2).mp3");
        EXPECT_TRUE(Logged("Destination: " + claimed.string() + "."));
        ASSERT_GE(m_lines.size(), 2u);
        // The line just before the status starts with the decoder's own report for this kind of
        // damage.
        EXPECT_EQ(m_lines[m_lines.size() - 2].text.rfind(c.strLine, 0), 0u) << m_lines[m_lines.size() - 2].text;
        EXPECT_EQ(m_lines.back().text, "Converting status: ERROR.");
        // The claimed name is gone after the failure, while the older file keeps both its name and
        // content.
        EXPECT_EQ(FilesIn(out).count(claimed.filename().string()), 0u);
        std::ifstream kept(existing);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
    }
    // After both cases only the two files written by the test remain.
    EXPECT_EQ(FilesIn(out), (std::set<std::string>{"cut short.mp3", "damaged mid-file.mp3"}));
}

// Until it is whole, the MP3 exists only under a hidden name: another file
// that takes its name meanwhile is never replaced.
TEST_F(BatchRunnerTest, ANameTakenDuringTheConversionIsNumberedOrSkipped)
{
    const fs::path out = m_home.MakeDir("out");
    const std::string strSource = MakeFlac("x.flac", 44100 * 2);
    // The same conversion runs twice: first with numbering of taken names, then with skipping.
    for (const bool bSkip : {false, true}) {
        SCOPED_TRACE(bSkip ? "skipping taken names" : "numbering taken names");
        // Each pass starts with no output folder, so the first pass's MP3 cannot affect the second
        // pass's names.
        fs::remove_all(out);
        m_lines.clear();
        m_bFinished = false;
        m_runner.m_arrTasks.clear();
        m_runner.m_bSkipTakenNames = bSkip;
        AddTask(strSource);
        bool bTaken = false;
        // The first progress message arrives while the MP3 is still being written under its hidden
        // name. That is when another file takes x.mp3.
        Run([&](CMessage& msg) {
            // bTaken makes the foreign file be written only once per pass.
            if (!bTaken && msg.Payload<CProgressPayload>()) {
                bTaken = true;
                std::ofstream(out / "x.mp3") << "other";
            }
        });

        EXPECT_TRUE(m_bFinished);
        if (bSkip) {
            // A skip still lets the batch finish. It is counted in m_nSkipped and leaves only the
            // foreign file.
            EXPECT_EQ(m_lines.back().text, "Skipped " + strSource + ": " + (out / "x.mp3").string() + " exists.");
            EXPECT_EQ(m_runner.m_nSkipped, 1);
            EXPECT_EQ(FilesIn(out), std::set<std::string>{"x.mp3"});
        } else {
            EXPECT_TRUE(Logged((out / "x.mp3").string() + " was taken meanwhile: the MP3 is " +
                               (out / "x (2).mp3").string() + "."));
            EXPECT_TRUE(InspectMp3((out / "x (2).mp3").string()).opened);
            EXPECT_EQ(FilesIn(out), (std::set<std::string>{"x.mp3", "x (2).mp3"}));
        }
        // In both modes the foreign x.mp3 keeps its content.
        std::ifstream kept(out / "x.mp3");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "other");
    }
}

// At every progress message the watcher deletes everything in out, the hidden temporary included.
// The file fails with the system's "No such file or directory" text, and nothing is left.
TEST_F(BatchRunnerTest, AnMp3RemovedWhileItIsWrittenFailsItsFile)
{
    const fs::path out = m_home.MakeDir("out");
    AddTask(MakeFlac("gone.flac", 44100 * 2));
    Run([&](CMessage& msg) {
        if (msg.Payload<CProgressPayload>())
            for (const std::string& strName : FilesIn(out))
                fs::remove(out / strName);
    });

    EXPECT_FALSE(m_bFinished);
    EXPECT_EQ(m_lines.back().text, "Converting status: ERROR.");
    EXPECT_TRUE(std::any_of(m_lines.begin(), m_lines.end(), [](const LoggedLine& line) {
        return line.kind == LOG_ERROR && line.text.find("No such file or directory") != std::string::npos;
    }));
    EXPECT_TRUE(FilesIn(out).empty());
}

TEST_F(BatchRunnerTest, ACancelledFileLeavesNoMp3)
{
    // Sixty seconds of audio, so encoding is still under way when the first progress message
    // cancels it.
    AddTask(MakeFlac("long.flac", 44100 * 60));
    Run([this](CMessage& msg) {
        // Cancelled once the encoder is writing.
        if (msg.Payload<CProgressPayload>())
            m_runner.m_bRunning.store(0);
    });

    const fs::path mp3 = m_home.Path() / "out" / "long.mp3";
    EXPECT_FALSE(m_bFinished);
    EXPECT_EQ(m_lines.back().text, "Converting status: ERROR.");
    EXPECT_TRUE(FilesIn(mp3.parent_path()).empty()) << "no MP3 and no temporary file";
}

TEST_F(BatchRunnerTest, APauseLongerThanTheStageWaitDoesNotFailTheFile)
{
    // The stage wait is 200 ms and the pause lasts 1000 ms, so the test passes only if paused time
    // does not count against the wait.
    m_runner.SetStageWait(200);
    // Half a second fits the rings: decoding and effects end at once and the
    // runner waits on the paused encoder.
    AddTask(MakeFlac("short.flac", 22050));
    std::thread resumer;
    Run([&](CMessage& msg) {
        const auto* pLine = msg.Payload<CLogPayload>();
        if (pLine && pLine->strText.rfind("Destination: ", 0) == 0) {
            // The pause starts at the Destination line, before the encoder has finished.
            m_runner.m_bPaused.store(1);
            // Unpauses after a second from another thread, since the message handler runs on this
            // thread and must return.
            resumer = std::thread([this] {
                SleepMs(1000);
                m_runner.m_bPaused.store(0);
            });
        }
    });
    // A joinable std::thread destroyed without join calls std::terminate, so it is joined once Run
    // returns.
    resumer.join();

    EXPECT_TRUE(m_bFinished);
    EXPECT_EQ(m_lines.back().text, "Converting status: OK.");
    const Mp3Facts facts = InspectMp3((m_home.Path() / "out" / "short.mp3").string());
    ASSERT_TRUE(facts.opened);
    // Within 1152 samples, one MPEG-1 Layer III frame per channel, of the half second written.
    EXPECT_NEAR(facts.samplesPerChannel, 22050, 1152);
}

TEST_F(BatchRunnerTest, AStageThatOutlivesItsWaitIsNamedAndFailsTheFile)
{
    // The message box handler below sleeps 1000 ms, five times the 200 ms wait. The test expects
    // the runner to name the encoding stage, fail the file, and never start the second task.
    m_runner.SetStageWait(200);
    // The encoder cannot load its library and sits in the message box.
    SetEncoderLibraryPath((m_home.Path() / "missing.so").string());
    const MessageBoxHandler fnOld = SetMessageBoxHandler([](const std::string&, const std::string&, unsigned) {
        SleepMs(1000);
        return IDOK;
    });
    AddTask(MakeFlac("stuck.flac"));
    AddTask(MakeFlac("next.flac"));
    Run();
    // The handler is put back right after Run, before any check runs.
    SetMessageBoxHandler(fnOld);
    SetEncoderLibraryPath("");

    EXPECT_FALSE(m_bFinished);
    EXPECT_TRUE(Logged("The encoding stage did not end within 200 ms."));
    EXPECT_EQ(m_lines.back().text, "Converting status: ERROR.");
    EXPECT_EQ(CountLogged("Start a new converting task."), 1u);
    EXPECT_FALSE(fs::exists(m_home.Path() / "out" / "stuck.mp3"));
}

// The expected 72562 is two channels of 36281 frames, that is 50001 input frames scaled by
// 32000/44100 (36281.9) with the fraction dropped.
TEST(TaskMaker, ResolvesRateChannelsAndExpectedSamples)
{
    g_settings = ConversionSettings{};
    g_settings.outputFolder = "/music/out/";
    g_settings.frequencyIndex = 7;  // 32000 Hz
    AudioFileInfo info;
    info.typeCode = 1;
    info.sampleRate = 44100;
    info.channels = 2;
    info.bitsPerSample = 16;
    info.interleavedSamples = 100002;
    const CConversionTask task = MakeConversionTask("/music/in/", "song.v2.flac", info);
    EXPECT_EQ(task.m_strSource, "/music/in/song.v2.flac");
    // Only the last extension is replaced, so "song.v2.flac" becomes "song.v2.mp3".
    EXPECT_EQ(task.m_strDest, "/music/out/song.v2.mp3");
    EXPECT_EQ(task.m_nOutRate, 32000);
    EXPECT_EQ(task.m_nOutChannels, 2);
    EXPECT_EQ(task.m_nTotalSamples, 72562u);
    EXPECT_EQ(task.m_nOutSampleBytes, 2);
    EXPECT_EQ(task.m_bUseEffects, 1);
    EXPECT_EQ(task.m_nEntryMark, 1);
}

TEST(TaskMaker, AutomaticSettingsAndTheBatchTotal)
{
    g_settings = ConversionSettings{};
    AudioFileInfo info;
    info.sampleRate = 48000;
    info.channels = 6;
    info.bitsPerSample = 24;
    // One second of six-channel 48 kHz audio with automatic settings is expected to become 44.1
    // kHz stereo, 88200 interleaved output samples.
    info.interleavedSamples = 6 * 48000;
    CBatchRunner runner;
    AddConversionTask(runner, MakeConversionTask("/in/", "six", info));
    AddConversionTask(runner, MakeConversionTask("/in/", "six.flac", info));
    ASSERT_EQ(runner.m_arrTasks.size(), 2u);
    const CConversionTask& task = runner.m_arrTasks[0];
    EXPECT_EQ(task.m_nOutRate, 44100);
    EXPECT_EQ(task.m_nOutChannels, 2);
    EXPECT_DOUBLE_EQ(task.m_dRateRatio, 44100.0 * 2 / (48000.0 * 6));
    EXPECT_EQ(task.m_nTotalSamples, 88200u);
    // The batch total adds the two tasks' expected samples.
    EXPECT_EQ(runner.m_nOverallTotal.load(), 2 * 88200u);
    // A name without extension keeps its name.
    EXPECT_EQ(task.m_strDest.substr(task.m_strDest.rfind('/') + 1), "six.mp3");
}

}  // namespace
