// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsTestSupport.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// InitSettingsStore creates the folder and an empty Config.ini, keeps the defaults and shows no
// box. Only SaveSettings writes keys: [OUTPUT] first, then [MP3] in the order shown, with the
// output folder defaulting to home + "/Music/".
TEST_F(SettingsTest, FirstStartCreatesAnEmptyFileAndKeepsTheDefaults)
{
    InitSettingsStore();

    EXPECT_EQ(g_settings.settingsFolder, SettingsFolder().string());
    EXPECT_EQ(g_settings.outputFolder, m_home.Path().string() + "/Music/");
    EXPECT_EQ(g_settings.bitrateIndex, 11);
    EXPECT_EQ(g_settings.channelMode, 0);
    EXPECT_EQ(g_settings.frequencyIndex, 0);
    ASSERT_TRUE(fs::is_regular_file(ConfigFile()));
    EXPECT_EQ(fs::file_size(ConfigFile()), 0u);
    EXPECT_TRUE(m_boxes.empty());

    ASSERT_EQ(SaveSettings(), 1);
    EXPECT_EQ(NonBlankLines(ConfigFile()), "[OUTPUT]\nDesDir=" + m_home.Path().string() +
                                               "/Music/\n[MP3]\nLameBits=11\nLameChannel=0\nFreq=0\nCopyTags=1\n"
                                               "VBR=-1\nQuality=9\nFilter=1\nSplitImages=0\nReplayGain=1\n");
}

// Values in an existing file replace the defaults.
TEST_F(SettingsTest, StartUpLoadsAnExistingFile)
{
    fs::create_directories(SettingsFolder());
    WriteText(ConfigFile(), "[OUTPUT]\nDesDir=/srv/mp3/\n[MP3]\nLameBits=16\nLameChannel=2\nFreq=8\n");

    InitSettingsStore();

    EXPECT_EQ(g_settings.outputFolder, "/srv/mp3/");
    EXPECT_EQ(g_settings.bitrateIndex, 16);
    EXPECT_EQ(g_settings.channelMode, 2);
    EXPECT_EQ(g_settings.frequencyIndex, 8);
}

// A regular file where the folder belongs makes creation fail. This gives exactly one MB_OK box
// naming the path, and start-up continues with the defaults.
TEST_F(SettingsTest, SettingsFolderThatCannotBeCreatedIsReportedAndStartUpGoesOn)
{
    WriteText(SettingsFolder(), "a file where the folder belongs");

    InitSettingsStore();

    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "Fail to create folder " + SettingsFolder().string() + " !!");
    EXPECT_EQ(m_boxes[0].type, static_cast<unsigned>(MB_OK));
    EXPECT_EQ(g_settings.bitrateIndex, 11);
}

struct RoundTripCase
{
    const char* name;
    std::string outputFolder;
    int16_t bitrateIndex, channelMode, frequencyIndex;
};

class SettingsRoundTrip : public SettingsTest, public ::testing::WithParamInterface<RoundTripCase>
{
};

// Between the save and the second InitSettingsStore, g_settings is reset, so every value checked
// afterwards can only have come from the file.
TEST_P(SettingsRoundTrip, SavedValuesLoadUnchanged)
{
    const RoundTripCase& c = GetParam();
    InitSettingsStore();
    g_settings.outputFolder = c.outputFolder;
    g_settings.bitrateIndex = c.bitrateIndex;
    g_settings.channelMode = c.channelMode;
    g_settings.frequencyIndex = c.frequencyIndex;
    ASSERT_EQ(SaveSettings(), 1);

    g_settings = ConversionSettings{};
    InitSettingsStore();

    EXPECT_EQ(g_settings.outputFolder, c.outputFolder);
    EXPECT_EQ(g_settings.bitrateIndex, c.bitrateIndex);
    EXPECT_EQ(g_settings.channelMode, c.channelMode);
    EXPECT_EQ(g_settings.frequencyIndex, c.frequencyIndex);
    EXPECT_TRUE(m_boxes.empty());
}

// Each value must come back unchanged, including paths holding '=', '[', ';', '#', outer blanks or
// a line break that could otherwise read as a new key. Out-of-range indices are stored and read
// back as they are.
INSTANTIATE_TEST_SUITE_P(Values, SettingsRoundTrip,
                         ::testing::Values(RoundTripCase{"Plain", "/home/u/Music/", 11, 0, 0},
                                           RoundTripCase{"Extremes", "/x/", 16, 2, 8},
                                           RoundTripCase{"OutOfRange", "/x/", -1, 3, 12},
                                           RoundTripCase{"Empty", "", 0, 1, 1},
                                           RoundTripCase{"IniSyntaxInPath", "/a=b/[MP3]/;c/#d/", 5, 1, 3},
                                           RoundTripCase{"OuterBlanks", "  /music with blanks/  ", 7, 0, 4},
                                           RoundTripCase{"Unicode", "/home/u/Musik/Björk – Homogenic/", 12, 0, 0},
                                           RoundTripCase{"LineBreakInPath", "/odd\nLameBits=3/", 9, 0, 0}),
                         [](const auto& info) { return info.param.name; });

struct LoadCase
{
    const char* name;
    std::string file;
    // A "<default>" outputFolder stands for home + "/Music/", since the home differs from run to
    // run.
    std::string outputFolder;  // "<default>" for DefaultOutputFolder()
    int16_t bitrateIndex, channelMode, frequencyIndex;
};

class SettingsLoad : public SettingsTest, public ::testing::WithParamInterface<LoadCase>
{
};

// A load must leave the file's bytes exactly as they were, and must show no box.
TEST_P(SettingsLoad, ReadsLikeThePrivateProfileFunctions)
{
    const LoadCase& c = GetParam();
    fs::create_directories(SettingsFolder());
    WriteText(ConfigFile(), c.file);

    InitSettingsStore();

    const std::string strExpectedFolder =
        c.outputFolder == "<default>" ? m_home.Path().string() + "/Music/" : c.outputFolder;
    EXPECT_EQ(g_settings.outputFolder, strExpectedFolder);
    EXPECT_EQ(g_settings.bitrateIndex, c.bitrateIndex);
    EXPECT_EQ(g_settings.channelMode, c.channelMode);
    EXPECT_EQ(g_settings.frequencyIndex, c.frequencyIndex);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(ReadText(ConfigFile()), c.file) << "loading never rewrites the file";
}

// Section and key names ignore case. Blanks around keys and values are trimmed; paired quotes are
// dropped, keeping the blanks inside them. An integer is an optional sign followed by digits, and
// reading stops at the first non-digit. No digits at all counts as a missing key, so "0x2" gives
// 0, the default. 4294967297 is 2^32 + 1 and wraps to 1. CRLF line ends, comments and stray lines
// are accepted.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsLoad,
    ::testing::Values(
        LoadCase{"EmptyFile", "", "<default>", 11, 0, 0},
        LoadCase{"NoMp3Section", "[OUTPUT]\nDesDir=/o/\n", "/o/", 11, 0, 0},
        LoadCase{"NoOutputSection", "[MP3]\nLameBits=3\n", "<default>", 3, 0, 0},
        LoadCase{"EmptyDesDirIsKept", "[OUTPUT]\nDesDir=\n", "", 11, 0, 0},
        LoadCase{"NoTrailingSlash", "[OUTPUT]\nDesDir=/o\n", "/o", 11, 0, 0},
        LoadCase{"EmptyNumberGivesDefault", "[MP3]\nLameBits=\nFreq=\n", "<default>", 11, 0, 0},
        LoadCase{"GarbageAfterDigits", "[MP3]\nLameBits=12abc\nFreq=4 Hz\n", "<default>", 12, 0, 4},
        LoadCase{"NoDigitsReadsAsMissing", "[MP3]\nLameBits=abc\nLameChannel=0x2\nFreq=-\n", "<default>", 11, 0, 0},
        LoadCase{"Signs", "[MP3]\nLameBits=+3\nLameChannel=-1\n", "<default>", 3, -1, 0},
        LoadCase{"WrapsAt32Bits", "[MP3]\nLameBits=4294967297\n", "<default>", 1, 0, 0},
        LoadCase{"ChannelModeThree", "[MP3]\nLameChannel=3\n", "<default>", 11, 3, 0},
        LoadCase{"NamesIgnoreCase", "[mp3]\nlamebits=5\n[Output]\ndesdir=/c/\n", "/c/", 5, 0, 0},
        LoadCase{"BlanksAroundEquals", "[MP3]\n  LameBits =  6  \n[OUTPUT]\nDesDir = /b/ \n", "/b/", 6, 0, 0},
        LoadCase{"QuotesDropped", "[OUTPUT]\nDesDir=\" /q/ \"\n[MP3]\nFreq=\"2\"\n", " /q/ ", 11, 0, 2},
        LoadCase{"CarriageReturns", "[MP3]\r\nLameBits=2\r\n[OUTPUT]\r\nDesDir=/w/\r\n", "/w/", 2, 0, 0},
        LoadCase{"CommentsAndStrayLines", "; note\n[MP3]\n# x\nnonsense\nFreq=5\n", "<default>", 11, 0, 5}),
    [](const auto& info) { return info.param.name; });

TEST_F(SettingsTest, LongDesDirIsCutTo1023Characters)
{
    fs::create_directories(SettingsFolder());
    // LoadSettings is called here without InitSettingsStore, so the folder it reads from is set by
    // hand.
    g_settings.settingsFolder = SettingsFolder().string();
    struct
    {
        std::string value, expected;
    } cases[] = {
        {std::string(1023, 'a'), std::string(1023, 'a')},
        {std::string(5000, 'b'), std::string(1023, 'b')},
        // Characters, not bytes: a two-byte sequence is never split.
        {[] {
             std::string s;
             for (int i = 0; i < 1100; ++i)
                 s += "é";
             return s;
         }(),
         [] {
             std::string s;
             for (int i = 0; i < 1023; ++i)
                 s += "é";
             return s;
         }()},
    };
    for (const auto& c : cases) {
        WriteText(ConfigFile(), "[OUTPUT]\nDesDir=" + c.value + "\n");
        ASSERT_EQ(LoadSettings(), 1);
        // Only the byte size is reported on failure, instead of thousands of characters.
        EXPECT_TRUE(g_settings.outputFolder == c.expected) << g_settings.outputFolder.size() << " bytes";
    }
}

// Comments, other sections and unknown keys such as Preset stay where they were. LameBits is
// updated in place, the missing [MP3] keys follow the keys already there, and the new [OUTPUT]
// section goes at the end.
TEST_F(SettingsTest, SaveKeepsWhatElseTheFileHolds)
{
    fs::create_directories(SettingsFolder());
    WriteText(ConfigFile(), "; kept comment\n[Window]\nWidth=640\n\n[MP3]\nLameBits=3\nPreset=insane\n");
    InitSettingsStore();
    g_settings.bitrateIndex = 14;
    g_settings.outputFolder = "/out/";

    ASSERT_EQ(SaveSettings(), 1);

    EXPECT_EQ(NonBlankLines(ConfigFile()), "; kept comment\n[Window]\nWidth=640\n[MP3]\nLameBits=14\nPreset=insane\n"
                                           "LameChannel=0\nFreq=0\nCopyTags=1\nVBR=-1\nQuality=9\nFilter="
                                           "1\nSplitImages=0\nReplayGain=1\n[OUTPUT]\nDesDir=/out/\n");
}

// copyTags becomes false only when CopyTags reads as the integer 0. A value of 2 counts as on, and
// "off" has no digits, so it reads as missing and gives the default of true.
TEST_F(SettingsTest, CopyTagsIsOnUnlessTheFileSaysZero)
{
    const struct
    {
        const char* pszFile;
        bool bCopyTags;
    } kCases[] = {
        {"", true},
        {"[MP3]\nLameBits=3\n", true},
        {"[MP3]\nCopyTags=0\n", false},
        {"[MP3]\nCopyTags=1\n", true},
        {"[MP3]\nCopyTags=2\n", true},
        {"[MP3]\nCopyTags=off\n", true},  // no digits: missing
    };
    fs::create_directories(SettingsFolder());
    g_settings.settingsFolder = SettingsFolder().string();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszFile);
        // Starting from the opposite value proves that LoadSettings assigned the field rather than
        // leaving it alone.
        g_settings.copyTags = !c.bCopyTags;
        WriteText(ConfigFile(), c.pszFile);
        ASSERT_EQ(LoadSettings(), 1);
        EXPECT_EQ(g_settings.copyTags, c.bCopyTags);
    }
    // Both values must survive a save followed by a load.
    for (const bool bCopyTags : {false, true}) {
        g_settings.copyTags = bCopyTags;
        ASSERT_EQ(SaveSettings(), 1);
        g_settings.copyTags = !bCopyTags;
        ASSERT_EQ(LoadSettings(), 1);
        EXPECT_EQ(g_settings.copyTags, bCopyTags);
    }
}

// The sound choices and the two switches: a missing, out-of-range or
// unreadable value reads as the default: speech processing at quality 9.
TEST_F(SettingsTest, SoundChoicesOutsideTheirRangeReadAsTheDefault)
{
    // The accepted ranges shown by the cases are VBR -1 to 9, Quality 0 to 9, and 0 or 1 for each
    // switch. "2abc" reads as 2, and 4294967298 wraps to 2.
    const struct
    {
        const char* pszFile;
        int16_t vbrQuality, encoderQuality;
        bool speechFilter, splitImages, replayGain;
    } kCases[] = {
        {"", -1, 9, true, false, true},
        {"[MP3]\nVBR=0\nQuality=0\nFilter=0\nSplitImages=1\nReplayGain=0\n", 0, 0, false, true, false},
        {"[MP3]\nVBR=9\nQuality=2\n", 9, 2, true, false, true},
        {"[MP3]\nVBR=10\nQuality=10\nFilter=2\nSplitImages=2\nReplayGain=-1\n", -1, 9, true, false, true},
        {"[MP3]\nVBR=-2\nQuality=-1\nFilter=-1\nSplitImages=-1\nReplayGain=2\n", -1, 9, true, false, true},
        // The integer reader's rules: digits first; a value without digits is missing.
        {"[MP3]\nVBR=2abc\nQuality=off\nFilter=none\n", 2, 9, true, false, true},
        {"[MP3]\nVBR=4294967298\n", 2, 9, true, false, true},
    };
    fs::create_directories(SettingsFolder());
    g_settings.settingsFolder = SettingsFolder().string();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszFile);
        // The preset values differ from every expected value, so each field must be written by the
        // load.
        g_settings.vbrQuality = 5;
        g_settings.encoderQuality = 5;
        g_settings.speechFilter = !c.speechFilter;
        g_settings.splitImages = !c.splitImages;
        g_settings.replayGain = !c.replayGain;
        WriteText(ConfigFile(), c.pszFile);
        ASSERT_EQ(LoadSettings(), 1);
        EXPECT_EQ(g_settings.vbrQuality, c.vbrQuality);
        EXPECT_EQ(g_settings.encoderQuality, c.encoderQuality);
        EXPECT_EQ(g_settings.speechFilter, c.speechFilter);
        EXPECT_EQ(g_settings.splitImages, c.splitImages);
        EXPECT_EQ(g_settings.replayGain, c.replayGain);
    }
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SettingsTest, SoundChoicesSurviveSaveAndLoad)
{
    InitSettingsStore();
    for (const int16_t nVbr : {-1, 0, 2, 9}) {
        SCOPED_TRACE(nVbr);
        g_settings.vbrQuality = nVbr;
        // For example, nVbr 2 gives an encoderQuality of 7, while nVbr -1 gives 0.
        g_settings.encoderQuality = static_cast<int16_t>(nVbr < 0 ? 0 : 9 - nVbr);
        g_settings.speechFilter = nVbr < 0;
        g_settings.splitImages = nVbr >= 0;
        g_settings.replayGain = nVbr != 2;
        ASSERT_EQ(SaveSettings(), 1);

        const ConversionSettings saved = g_settings;
        g_settings = ConversionSettings{};
        // Keeping the folder makes LoadSettings read the file just saved.
        g_settings.settingsFolder = saved.settingsFolder;
        ASSERT_EQ(LoadSettings(), 1);
        EXPECT_EQ(g_settings.vbrQuality, saved.vbrQuality);
        EXPECT_EQ(g_settings.encoderQuality, saved.encoderQuality);
        EXPECT_EQ(g_settings.speechFilter, saved.speechFilter);
        EXPECT_EQ(g_settings.splitImages, saved.splitImages);
        EXPECT_EQ(g_settings.replayGain, saved.replayGain);
    }
}

// Out-of-range indices are loaded and saved unchanged. Lookups fall back to 128 kbps, to 44100 Hz
// for a 48000 source, and to Automatic in the summary.
TEST_F(SettingsTest, OutOfRangeIndicesAreKeptButLookedUpSafely)
{
    fs::create_directories(SettingsFolder());
    WriteText(ConfigFile(), "[MP3]\nLameBits=40\nFreq=-3\n");
    InitSettingsStore();

    EXPECT_EQ(g_settings.bitrateIndex, 40);
    EXPECT_EQ(g_settings.frequencyIndex, -3);
    EXPECT_EQ(CurrentBitrateKbps(), 128);
    EXPECT_EQ(ResolveOutputRate(48000), 44100u);
    EXPECT_EQ(SettingsSummaryText(), "  MP3:  CBR 128 kbps; Automatic Frequency; Automatic Channel;");

    ASSERT_EQ(SaveSettings(), 1);
    EXPECT_NE(ReadText(ConfigFile()).find("LameBits=40\n"), std::string::npos);
    EXPECT_NE(ReadText(ConfigFile()).find("Freq=-3\n"), std::string::npos);
}

// A missing folder makes SaveSettings return 0 with one error box.
TEST_F(SettingsTest, SaveIntoAMissingFolderIsReported)
{
    g_settings.settingsFolder = (m_home.Path() / "gone").string();

    EXPECT_EQ(SaveSettings(), 0);

    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "An error occurred while saving settings!");
    EXPECT_EQ(m_boxes[0].type, static_cast<unsigned>(MB_OK | MB_ICONERROR));
}

// A write that fails half-way (here: the file size limit, as a full disk
// would) leaves the old file whole and no temporary file behind.
TEST_F(SettingsTest, FailedSaveLeavesTheOldFileIntact)
{
    InitSettingsStore();
    // A first save leaves a known file to compare against.
    ASSERT_EQ(SaveSettings(), 1);
    const std::string strBefore = ReadText(ConfigFile());
    // 4096 characters make the new content far larger than the 100-byte limit set below.
    g_settings.outputFolder = std::string(4096, 'x');

    struct rlimit oldLimit;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    // With SIGXFSZ ignored, passing the size limit becomes a write error instead of ending the
    // test process.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit smallLimit = oldLimit;
    smallLimit.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &smallLimit), 0);
    const int nResult = SaveSettings();
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldSignal);

    EXPECT_EQ(nResult, 0);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "An error occurred while saving settings!");
    EXPECT_EQ(ReadText(ConfigFile()), strBefore);
    // Config.ini must be the folder's only entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(SettingsFolder()), fs::directory_iterator()), 1);
}

// A Config.ini the user made read-only keeps what it holds, without a word.
TEST_F(SettingsTest, ReadOnlyFileIsLeftAloneWithoutAMessage)
{
    // SaveSettings still returns 1, and both the file and its permissions are unchanged.
    InitSettingsStore();
    WriteText(ConfigFile(), "[MP3]\nLameBits=3\n");
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(ConfigFile(), readOnly);
    g_settings.bitrateIndex = 9;

    EXPECT_EQ(SaveSettings(), 1);

    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(ReadText(ConfigFile()), "[MP3]\nLameBits=3\n");
    EXPECT_EQ(fs::status(ConfigFile()).permissions(), readOnly);
}

// A writable Config.ini in a folder that takes no new file (the temporary
// file of a replacement) is written where it is. Permission bits bind only an
// ordinary user, so the save runs in a child process that is one.
TEST_F(SettingsTest, WritableFileInAFolderThatRefusesNewFilesIsWrittenInPlace)
{
    InitSettingsStore();
    // Longer than what the save writes: nothing of it may be left at the end.
    WriteText(ConfigFile(), "[OUTPUT]\nDesDir=" + std::string(300, 'x') + "\n[MP3]\nLameBits=3\n");
    // open is every permission bit except write for group and others.
    const fs::perms open = fs::perms::all & ~(fs::perms::group_write | fs::perms::others_write);
    fs::permissions(m_home.Path(), open);
    fs::permissions(m_home.Path() / ".config", open);
    // Only the execute bits are removed, so anyone can still write the file itself.
    fs::permissions(ConfigFile(),
                    fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
    // Taking away the owner's write bit means no new file can be made in the folder.
    fs::permissions(SettingsFolder(), open & ~fs::perms::owner_write);
    g_settings.bitrateIndex = 9;
    g_settings.outputFolder = "/music/";

    const pid_t pid = ::fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        constexpr uid_t kNobody = 65534;
        // Under root the child takes kNobody as its group and user id so that permission bits
        // apply; if it cannot, it exits with 99.
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(99);
        ::_exit(SaveSettings() * 10 + static_cast<int>(m_boxes.size()));
    }
    int nStatus = 0;
    ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
    // Write permission is given back so that the temporary home can be cleaned up.
    fs::permissions(SettingsFolder(), open);

    ASSERT_TRUE(WIFEXITED(nStatus));
    EXPECT_EQ(WEXITSTATUS(nStatus), 10) << "10: saved, no message box";
    // The 300-character old DesDir must be gone, so the file was truncated and not merely
    // overwritten at its start.
    EXPECT_EQ(NonBlankLines(ConfigFile()),
              "[OUTPUT]\nDesDir=/music/\n[MP3]\nLameBits=9\nLameChannel=0\nFreq=0\nCopyTags=1\n"
              "VBR=-1\nQuality=9\nFilter=1\nSplitImages=0\nReplayGain=1\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(SettingsFolder()), fs::directory_iterator()), 1);
}

// Saving writes the link's target, and the link itself stays a link.
TEST_F(SettingsTest, SaveThroughALinkUpdatesItsTarget)
{
    fs::create_directories(SettingsFolder());
    const fs::path target = m_home.MakeDir("dotfiles") / "Config.ini";
    WriteText(target, "[MP3]\nLameBits=1\n");
    fs::create_symlink(target, ConfigFile());
    InitSettingsStore();
    g_settings.bitrateIndex = 2;

    ASSERT_EQ(SaveSettings(), 1);

    EXPECT_TRUE(fs::is_symlink(ConfigFile()));
    EXPECT_NE(ReadText(target).find("LameBits=2\n"), std::string::npos);
}

TEST_F(SettingsTest, UnreadableFileIsReportedOnLoadAndNotOverwritten)
{
    fs::create_directories(SettingsFolder());
    // A dangling link reads as an error other than "no such file" only when
    // its target is itself unreachable; a loop is the portable way for root.
    fs::create_symlink(ConfigFile(), ConfigFile());
    g_settings.settingsFolder = SettingsFolder().string();

    // The load fails with its own error box. The save then fails too, shows the saving box and
    // leaves the link in place.
    EXPECT_EQ(LoadSettings(), 0);
    EXPECT_EQ(SaveSettings(), 0);

    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[0].text, "An Error Occurred while loading settings!");
    EXPECT_EQ(m_boxes[0].type, static_cast<unsigned>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(m_boxes[1].text, "An error occurred while saving settings!");
    EXPECT_TRUE(fs::is_symlink(ConfigFile()));
}

}  // namespace
