// SPDX-License-Identifier: GPL-3.0-or-later
// kestrune-batch's ReplayGain values against an independent R128 reading of
// the MP3s it writes: ffmpeg's ebur128 filter on the decoded audio.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

#include "tests/support/FlacFixture.h"
#include "tests/support/FlacMetadata.h"
#include "tests/support/Mp3Check.h"
#include "tests/support/Mp3Frames.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// Output and exit status of a shell command.
std::pair<int, std::string> RunShell(const std::string& strCommand)
{
    std::string strOut;
    std::FILE* pPipe = ::popen(strCommand.c_str(), "r");
    if (!pPipe)
        return {-1, {}};
    char buffer[4096];
    while (size_t nRead = std::fread(buffer, 1, sizeof(buffer), pPipe))
        strOut.append(buffer, nRead);
    const int nStatus = ::pclose(pPipe);
    return {WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1, strOut};
}

std::string Quoted(const std::string& strText)
{
    return "'" + std::regex_replace(strText, std::regex("'"), "'\\''") + "'";
}

// ffmpeg's integrated loudness of the files' audio played one after another.
double ReadLoudness(const std::vector<std::string>& mp3s)
{
    std::string strCommand = "ffmpeg -nostdin -hide_banner -nostats";
    std::string strInputs;
    for (size_t i = 0; i < mp3s.size(); ++i) {
        strCommand += " -i " + Quoted(mp3s[i]);
        strInputs += "[" + std::to_string(i) + ":a]";
    }
    strCommand += " -filter_complex '" + strInputs + "concat=n=" + std::to_string(mp3s.size()) +
                  ":v=0:a=1,ebur128' -f null - 2>&1";
    const auto [nStatus, strOut] = RunShell(strCommand);
    EXPECT_EQ(nStatus, 0) << strOut;
    // The summary comes last: its "I:" line is the programme's.
    std::smatch match;
    std::string::const_iterator itFrom = strOut.begin();
    double dLoudness = NAN;
    while (std::regex_search(itFrom, strOut.end(), match, std::regex(R"(\n\s+I:\s+(-?[0-9.]+) LUFS)"))) {
        dLoudness = std::stod(match[1]);
        itFrom = match[0].second;
    }
    return dLoudness;
}

// A user text field, or "<missing>".
std::string Field(const Id3Facts& tag, const std::string& strName)
{
    const auto it = tag.userTexts.find(strName);
    return it == tag.userTexts.end() ? "<missing>" : it->second;
}

// "-3.21 dB" as a number; NaN when the field is missing or malformed.
double GainOf(const Id3Facts& tag, const std::string& strField)
{
    const auto it = tag.userTexts.find(strField);
    std::smatch match;
    if (it == tag.userTexts.end() || !std::regex_match(it->second, match, std::regex(R"((-?[0-9]+\.[0-9]{2}) dB)")))
        return NAN;
    return std::stod(match[1]);
}

// The track gain and peak of the MP3's LAME tag, read as players read them:
// only from a tag whose CRC holds, and a gain only when marked as a radio
// (track) gain; NaN otherwise.
struct LameTagGain
{
    double gainDb = NAN;
    double peak = NAN;
};

LameTagGain ReadLameTagGain(const std::string& strMp3)
{
    const Mp3FrameWalk walk = WalkMp3Frames(strMp3);
    LameTagGain read;
    if (!walk.hasTag || walk.tagCrc != walk.computedTagCrc)
        return read;
    read.peak = walk.peak / double(1 << 23);
    if (walk.radioGain >> 13 == 1)
        read.gainDb = ((walk.radioGain & 0x200) ? -0.1 : 0.1) * (walk.radioGain & 0x1FF);
    return read;
}

// Log lines whose text starts with strStart, after the number and time.
std::ptrdiff_t CountLines(const std::string& strLog, const std::string& strStart)
{
    const std::regex line("^[0-9]+ [0-9:]+ " + strStart, std::regex::multiline);
    return std::distance(std::sregex_iterator(strLog.begin(), strLog.end(), line), std::sregex_iterator());
}

class ReplayGainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (RunShell("command -v ffmpeg >/dev/null").first != 0)
            GTEST_SKIP() << "ffmpeg is needed as the independent loudness reading (make setup installs it)";
    }

    // A tone of the given peak, with the source's own (wrong) loudness values.
    std::string MakeFlac(const std::string& strName, const std::string& strAlbum, double dPeak, double dHz,
                         uint32_t nRate = 44100, uint32_t nChannels = 2, double dSeconds = 3.0)
    {
        const fs::path path = m_home.Path() / "in" / strName;
        fs::create_directories(path.parent_path());
        FlacFixtureShape shape;
        shape.sampleRate = nRate;
        shape.channels = nChannels;
        shape.samples = MakeSine(static_cast<uint32_t>(nRate * dSeconds), nChannels, 16, nRate, dHz, dPeak);
        EXPECT_TRUE(WriteFlacFixture(path.string(), shape));
        EXPECT_TRUE(AddFlacMetadata(
            path.string(),
            {{"ALBUM=" + strAlbum, "REPLAYGAIN_TRACK_GAIN=+9.99 dB", "REPLAYGAIN_ALBUM_GAIN=+9.99 dB"}, {}}));
        return path.string();
    }

    std::pair<int, std::string> Convert(const std::vector<std::string>& args)
    {
        std::string strCommand = Quoted(std::string(std::getenv("KESTRUNE_BIN_DIR")) + "/kestrune-batch");
        for (const std::string& strArg : args)
            strCommand += " " + Quoted(strArg);
        return RunShell(strCommand + " -o " + Quoted(Out().string()) + " 2>&1");
    }

    fs::path In() const { return m_home.Path() / "in"; }
    fs::path Out() const { return m_home.Path() / "out"; }

    CTempHome m_home;
};

TEST_F(ReplayGainTest, TrackAndAlbumGainsMatchAReadingOfTheMp3s)
{
    // Three tracks of very different loudness make an album; a track of the
    // same album title in another folder, and two of other shapes, are alone.
    MakeFlac("album/1.flac", "Three", 0.9, 440.0);
    MakeFlac("album/2.flac", "Three", 0.1, 1000.0, 44100, 2, 4.0);
    MakeFlac("album/3.flac", "Three", 0.02, 3000.0);
    MakeFlac("elsewhere/1.flac", "Three", 0.5, 1000.0);
    MakeFlac("rates/48k.flac", "", 0.3, 700.0, 48000, 2);
    MakeFlac("rates/8k-mono.flac", "", 0.3, 700.0, 8000, 1);
    // At this bitrate the encoder keeps the level of what it is given (at
    // 128 kbit/s and below its quantiser takes 0.5 dB off, which the
    // measurement before the encoder does not see); -j 2 brings the album's
    // tracks back from different workers.
    const auto [nStatus, strOut] = Convert({"-b", "320", "-j", "2", In().string()});
    ASSERT_EQ(nStatus, 0) << strOut;

    const std::vector<std::string> album = {(Out() / "album/1.mp3").string(), (Out() / "album/2.mp3").string(),
                                            (Out() / "album/3.mp3").string()};
    const double dAlbumGain = -18.0 - ReadLoudness(album);
    for (const std::string& strMp3 :
         {album[0], album[1], album[2], (Out() / "elsewhere/1.mp3").string(), (Out() / "rates/48k.mp3").string()}) {
        SCOPED_TRACE(strMp3);
        const Id3Facts tag = InspectId3(strMp3);
        EXPECT_NEAR(GainOf(tag, "REPLAYGAIN_TRACK_GAIN"), -18.0 - ReadLoudness({strMp3}), 0.2);
        EXPECT_TRUE(std::regex_match(Field(tag, "REPLAYGAIN_TRACK_PEAK"), std::regex(R"([01]\.[0-9]{6})")));
        // The same values in the LAME tag, for players that read no ID3 tag.
        const LameTagGain lameTag = ReadLameTagGain(strMp3);
        EXPECT_NEAR(lameTag.gainDb, GainOf(tag, "REPLAYGAIN_TRACK_GAIN"), 0.051);
        EXPECT_NEAR(lameTag.peak, std::stod(Field(tag, "REPLAYGAIN_TRACK_PEAK")), 1e-6);
        const bool bInAlbum = strMp3.find("/album/") != std::string::npos;
        EXPECT_EQ(tag.userTexts.count("REPLAYGAIN_ALBUM_GAIN"), bInAlbum ? 1u : 0u);
        if (bInAlbum) {
            // The same value on every track, that of their audio together.
            EXPECT_NEAR(GainOf(tag, "REPLAYGAIN_ALBUM_GAIN"), dAlbumGain, 0.2);
            EXPECT_EQ(Field(tag, "REPLAYGAIN_ALBUM_GAIN"), Field(InspectId3(album[0]), "REPLAYGAIN_ALBUM_GAIN"));
            EXPECT_EQ(Field(tag, "REPLAYGAIN_ALBUM_PEAK"), Field(InspectId3(album[0]), "REPLAYGAIN_TRACK_PEAK"));
        }
    }
    // An 8 kHz MP3 gets at most 64 kbit/s, where the encoder's quantiser
    // takes some energy off: the value is that of the audio the encoder was
    // given (here the source's), which the MP3 reads up to 0.7 dB below.
    const std::string strEightK = (Out() / "rates/8k-mono.mp3").string();
    const double dEightKGain = GainOf(InspectId3(strEightK), "REPLAYGAIN_TRACK_GAIN");
    EXPECT_NEAR(dEightKGain, -18.0 - ReadLoudness({(In() / "rates/8k-mono.flac").string()}), 0.2);
    const double dEncoderLoss = (-18.0 - ReadLoudness({strEightK})) - dEightKGain;
    EXPECT_GE(dEncoderLoss, -0.1);
    EXPECT_LE(dEncoderLoss, 0.7);
    EXPECT_EQ(CountLines(strOut, "Loudness "), 6) << strOut;
    EXPECT_EQ(CountLines(strOut, "Album "), 1) << strOut;
    EXPECT_NE(strOut.find(" Album \"Three\" in " + (In() / "album").string() + ": loudness "), std::string::npos)
        << strOut;
}

TEST_F(ReplayGainTest, NoAlbumValuesWhenATrackFailedOrForAFolderInAShardAndNoValuesWhenSwitchedOff)
{
    MakeFlac("album/1.flac", "Two and a broken one", 0.5, 440.0);
    const std::string strBroken = MakeFlac("album/2.flac", "Two and a broken one", 0.5, 440.0);
    MakeFlac("album/3.flac", "Two and a broken one", 0.1, 440.0);
    // Its header is whole, so it is probed and handed out; its audio is not.
    std::fstream(strBroken, std::ios::binary | std::ios::in | std::ios::out)
        .seekp(20000)
        .write(std::string(4000, 'U').data(), 4000);

    const auto [nFailed, strFailedOut] = Convert({In().string()});
    EXPECT_EQ(nFailed, 1) << strFailedOut;
    EXPECT_EQ(CountLines(strFailedOut, "Album "), 1) << strFailedOut;
    EXPECT_NE(strFailedOut.find(": no album ReplayGain values, as 1 of its 3 tracks were not converted."),
              std::string::npos)
        << strFailedOut;
    for (const char* pszMp3 : {"album/1.mp3", "album/3.mp3"}) {
        const Id3Facts tag = InspectId3((Out() / pszMp3).string());
        EXPECT_EQ(tag.userTexts.count("REPLAYGAIN_TRACK_GAIN"), 1u) << pszMp3;
        EXPECT_EQ(tag.userTexts.count("REPLAYGAIN_ALBUM_GAIN"), 0u) << pszMp3;
    }

    // In a shard, a folder album may lack the tracks other shards convert:
    // it gets no album values, and one line says so. The tracks of an image
    // stay in one shard and keep theirs.
    fs::remove(strBroken);
    fs::remove_all(Out());
    MakeFlac("image/image.flac", "", 0.3, 500.0, 44100, 2, 4.0);
    std::ofstream(In() / "image" / "image.cue") << "TITLE \"Cue Album\"\nFILE \"image.flac\" WAVE\n"
                                                   "  TRACK 01 AUDIO\n    TITLE \"One\"\n    INDEX 01 00:00:00\n"
                                                   "  TRACK 02 AUDIO\n    TITLE \"Two\"\n    INDEX 01 00:02:00\n";
    const auto [nShard, strShardOut] = Convert({"--shard", "1/1", In().string()});
    ASSERT_EQ(nShard, 0) << strShardOut;
    EXPECT_EQ(CountLines(strShardOut, "Album ReplayGain values are not written for folder albums with --shard: "
                                      "their tracks may be in other shards\\.$"),
              1)
        << strShardOut;
    for (const char* pszMp3 : {"album/1.mp3", "album/3.mp3", "image/01 - One.mp3", "image/02 - Two.mp3"}) {
        const Id3Facts tag = InspectId3((Out() / pszMp3).string());
        EXPECT_EQ(tag.userTexts.count("REPLAYGAIN_TRACK_GAIN"), 1u) << pszMp3;
        EXPECT_EQ(tag.userTexts.count("REPLAYGAIN_ALBUM_GAIN"), std::string(pszMp3).starts_with("image/") ? 1u : 0u)
            << pszMp3;
    }
    fs::remove_all(In() / "image");

    // Switched off, none are written and the source's are not copied either;
    // with tag copying off too, the MP3s have no tag at all.
    for (const bool bNoTags : {false, true}) {
        fs::remove_all(Out());
        std::vector<std::string> args = {"--no-replaygain", In().string()};
        if (bNoTags)
            args.insert(args.begin(), "--no-tags");
        const auto [nStatus, strOut] = Convert(args);
        ASSERT_EQ(nStatus, 0) << strOut;
        EXPECT_EQ(strOut.find("Loudness"), std::string::npos) << strOut;
        EXPECT_EQ(strOut.find("Album"), std::string::npos) << strOut;
        for (const char* pszMp3 : {"album/1.mp3", "album/3.mp3"}) {
            const Id3Facts tag = InspectId3((Out() / pszMp3).string());
            EXPECT_EQ(tag.hasId3v2, !bNoTags) << pszMp3;
            EXPECT_EQ(tag.texts.count("TALB"), bNoTags ? 0u : 1u) << pszMp3;
            EXPECT_TRUE(tag.userTexts.empty()) << pszMp3;
            EXPECT_TRUE(std::isnan(ReadLameTagGain((Out() / pszMp3).string()).gainDb)) << pszMp3;
        }
    }
}

}  // namespace

// Measured before the encoder, the values of a file whose encoding is split
// over threads are those of one stream, and match a reading of its MP3.
TEST_F(ReplayGainTest, SplitEncodingKeepsTheValues)
{
    // Ten seconds: more than two blocks of frames, so a lone file at -j 2 is split.
    const std::string strSource = MakeFlac("long/1.flac", "", 0.3, 700.0, 44100, 2, 10.0);
    const fs::path mp3 = Out() / "1.mp3";
    std::map<std::string, std::string> oneStream;
    std::string strOneStreamBytes;
    for (const char* pszJobs : {"1", "2"}) {
        SCOPED_TRACE(pszJobs);
        fs::remove_all(Out());
        const auto [nStatus, strOut] = Convert({"-b", "320", "-j", pszJobs, strSource});
        ASSERT_EQ(nStatus, 0) << strOut;
        const Id3Facts tag = InspectId3(mp3.string());
        EXPECT_NEAR(GainOf(tag, "REPLAYGAIN_TRACK_GAIN"), -18.0 - ReadLoudness({mp3.string()}), 0.2);
        EXPECT_NEAR(ReadLameTagGain(mp3.string()).gainDb, GainOf(tag, "REPLAYGAIN_TRACK_GAIN"), 0.051);
        std::ifstream file(mp3, std::ios::binary);
        const std::string strBytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (oneStream.empty()) {
            oneStream = tag.userTexts;
            strOneStreamBytes = strBytes;
        } else {
            EXPECT_NE(strBytes, strOneStreamBytes) << "the encoding was not split";
            EXPECT_EQ(tag.userTexts, oneStream);
        }
    }
}
