// SPDX-License-Identifier: GPL-3.0-or-later
// Whole conversions through the batch runner: the MP3 carries the FLAC's tags
// and pictures as libmpg123's own ID3v2 reader sees them, and still starts its
// audio with the Info frame and decodes to the source's length.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "batch/BatchRunner.h"
#include "engine/SampleRingScope.h"
#include "filelist/TaskMaker.h"
#include "tests/support/FlacFixture.h"
#include "tests/support/FlacMetadata.h"
#include "tests/support/Mp3Check.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// One second at 44100 Hz; ExpectWholeAudio requires every MP3 to decode to exactly this many
// samples per channel.
constexpr uint32_t kFrames = 44100;

struct LoggedLine
{
    std::string text;
    int kind;
};

// Makes the tag copy fail for real, as if the MP3 had vanished just before.
class CVanishingMp3Runner : public CBatchRunner
{
protected:
    TagCopyResult CopyTags(const std::string& strSource, const std::string& strDest,
                           const UserTextFields& added) override
    {
        // Writing to a file beside the MP3 that does not exist makes the real copier fail with a
        // real system error, while the MP3 itself is never touched.
        return CBatchRunner::CopyTags(strSource, strDest + ".vanished", added);
    }
};

// A field of the tag, or "<missing>".
// The involved people of an ID3v2.3 tag (its IPLS frame), read from the
// file's bytes: role and name pairs, the NULs between them shown as "|".
std::string PeopleList(const std::string& strMp3)
{
    std::ifstream file(strMp3, std::ios::binary);
    const std::string strBytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Needs the 10-byte tag header, the "ID3" mark and major version 3 in byte 3.
    if (strBytes.size() < 10 || strBytes.compare(0, 3, "ID3") != 0 || strBytes[3] != 3)
        return "<no v2.3 tag>";
    const auto Byte = [&strBytes](size_t nAt) {
        return static_cast<size_t>(static_cast<unsigned char>(strBytes[nAt]));
    };
    // The tag size in bytes 6 to 9 is synchsafe, 7 bits a byte, and leaves out the 10-byte header:
    // bytes 00 00 02 01 give 2 * 128 + 1 = 257, so the frames end at 267.
    const size_t nTagEnd = 10 + ((Byte(6) << 21) | (Byte(7) << 14) | (Byte(8) << 7) | Byte(9));
    // Walks the 10-byte frame headers; a NUL where a frame ID would start marks the padding after
    // the last frame.
    for (size_t nAt = 10; nAt + 10 <= nTagEnd && strBytes[nAt] != '\0';) {
        // Frame sizes in v2.3 are plain 32-bit big-endian numbers, unlike the tag size.
        const size_t nSize = (Byte(nAt + 4) << 24) | (Byte(nAt + 5) << 16) | (Byte(nAt + 6) << 8) | Byte(nAt + 7);
        if (strBytes.compare(nAt, 4, "IPLS") == 0) {
            // After the text encoding byte; the list ends with a NUL.
            std::string strList = strBytes.substr(nAt + 11, nSize - 1);
            // The trailing NULs go first, so the list does not end in "|".
            while (!strList.empty() && strList.back() == '\0')
                strList.pop_back();
            std::replace(strList.begin(), strList.end(), '\0', '|');
            return strList;
        }
        nAt += 10 + nSize;
    }
    return "<no IPLS frame>";
}

std::string Field(const std::map<std::string, std::string>& fields, const std::string& strName)
{
    const auto it = fields.find(strName);
    return it == fields.end() ? "<missing>" : it->second;
}

// A tag write that cuts the file yet reports success, as a rewrite that
// meets a full disk can.
class CCuttingTagRunner : public CBatchRunner
{
protected:
    TagCopyResult CopyTags(const std::string& strSource, const std::string& strDest,
                           const UserTextFields& added) override
    {
        const TagCopyResult result = CBatchRunner::CopyTags(strSource, strDest, added);
        // The copy's own result is returned after the file is cut to 4096 bytes; with a 500 KiB
        // cover the tag alone is far longer, so the cut falls inside the tag.
        fs::resize_file(strDest, 4096);  // inside the tag, before any audio
        return result;
    }
};

// The front cover's size keeps the tag far longer than the 4096 bytes CCuttingTagRunner leaves.
const std::string kFrontCover = MakePictureBytes(500 * 1024, 1);
const std::string kBackCover = MakePictureBytes(20 * 1024, 2);

// An album track as a tagger leaves it, the back cover stored first.
const FlacMetadataFixture kAlbumTrack{
    {
        "TITLE=Ærø – 東京",
        "ARTIST=First Artist",
        "ARTIST=Second Artist",
        "ALBUM=Café Songs",
        "ALBUMARTIST=Various",
        "TRACKNUMBER=3",
        "TRACKTOTAL=12",
        "DISCNUMBER=1",
        "DISCTOTAL=2",
        "DATE=2019-05-17",
        "GENRE=Jazz",
        "COMPOSER=Someone",
        "PRODUCER=Prod Name",
        "ARRANGER=Arr Name",
        "COMMENT=Recorded live",
        "MOOD=Calm",
        "OWN FIELD=own value",
        "OWN FIELD=second value",
        "REPLAYGAIN_TRACK_GAIN=-6.50 dB",
    },
    {
        {4, "image/png", "Back", kBackCover},
        {3, "image/jpeg", "Front – 表", kFrontCover},
    },
};

class TaggedConversionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Settings are global: resetting them here keeps one test's copyTags or replayGain from
        // carrying into the next; the output folder ends in a slash.
        g_settings = ConversionSettings{};
        g_settings.outputFolder = (m_home.Path() / "out").string() + "/";
    }

    std::string MakeFlac(const FlacMetadataFixture& metadata, const std::string& strName = "track.flac",
                         double dPeak = 0.5, double dHz = 1000.0)
    {
        // All sources of a test share the src folder, which the album tests rely on to group
        // tracks.
        const fs::path path = m_home.Path() / "src" / strName;
        fs::create_directories(path.parent_path());
        FlacFixtureShape shape;
        // Peak and frequency vary per track so that tracks of one album differ in loudness.
        shape.samples = MakeSine(kFrames, 2, 16, 44100, dHz, dPeak);
        EXPECT_TRUE(WriteFlacFixture(path.string(), shape));
        EXPECT_TRUE(AddFlacMetadata(path.string(), metadata));
        return path.string();
    }

    // Converts the sources with the runner as one batch and returns the MP3s' paths.
    std::vector<std::string> ConvertAll(CBatchRunner& runner, const std::vector<std::string>& sources)
    {
        std::vector<std::string> mp3s;
        // Taken as fs::path by value, each string is converted once for its folder and name.
        for (const fs::path source : sources) {
            AudioFileInfo info;
            // The info matches what MakeFlac writes: 44100 Hz, two channels, 16 bits, 2 * kFrames
            // interleaved samples.
            info.sampleRate = 44100;
            info.channels = 2;
            info.bitsPerSample = 16;
            info.interleavedSamples = 2 * kFrames;
            AddConversionTask(
                runner, MakeConversionTask(source.parent_path().string() + "/", source.filename().string(), info));
            // The expected MP3 is the source's name with .mp3 in the output folder; the tests
            // inspect these paths directly.
            mp3s.push_back((m_home.Path() / "out" / source.filename().replace_extension(".mp3")).string());
        }
        // Every log payload is recorded in order of arrival; m_bFinished is set only by
        // WM_CONV_FINISHED, which the tests with a failed file expect not to see.
        runner.RunWithMessageQueue([this](CMessage& msg) {
            if (const auto* pLine = msg.Payload<CLogPayload>())
                m_lines.push_back({pLine->strText, pLine->nKind});
            if (msg.Id() == WM_CONV_FINISHED)
                m_bFinished = true;
        });
        return mp3s;
    }

    std::string Convert(CBatchRunner& runner, const std::string& strSource)
    {
        return ConvertAll(runner, {strSource}).front();
    }

    // The log lines that start with strStart.
    std::vector<std::string> LinesStartingWith(const std::string& strStart) const
    {
        std::vector<std::string> found;
        for (const LoggedLine& line : m_lines)
            if (line.text.rfind(strStart, 0) == 0)
                found.push_back(line.text);
        return found;
    }

    std::vector<LoggedLine> Warnings() const
    {
        std::vector<LoggedLine> warnings;
        std::copy_if(m_lines.begin(), m_lines.end(), std::back_inserter(warnings),
                     [](const LoggedLine& line) { return line.kind == LOG_WARNING; });
        return warnings;
    }

    // The audio is whole and the Info frame is the first frame after any tag.
    static void ExpectWholeAudio(const std::string& strMp3)
    {
        const Mp3Facts facts = InspectMp3(strMp3);
        EXPECT_TRUE(facts.opened);
        // The Info frame must come first after the tag, even though the tag is written after the
        // audio.
        EXPECT_TRUE(facts.infoTagFirst);
        EXPECT_EQ(facts.samplesPerChannel, kFrames);
    }

    // Members are built in declaration order, so HOME points at the temporary folder before the
    // sample rings and the runner are made, and they go in reverse.
    CTempHome m_home;
    CSampleRingScope m_sampleRings;
    CBatchRunner m_runner;
    std::vector<LoggedLine> m_lines;
    bool m_bFinished = false;
};

TEST_F(TaggedConversionTest, TagsAndPicturesReachTheMp3AsOneId3v23Tag)
{
    const std::string strMp3 = Convert(m_runner, MakeFlac(kAlbumTrack));
    ASSERT_TRUE(m_bFinished);
    EXPECT_TRUE(Warnings().empty());

    const Id3Facts tag = InspectId3(strMp3);
    ASSERT_TRUE(tag.hasId3v2);
    EXPECT_EQ(tag.version, 3);
    // TYER keeps only the year of DATE, the two ARTIST values are joined with "/", and the totals
    // are folded into TRCK and TPOS.
    const std::map<std::string, std::string> kTexts = {
        {"TIT2", "Ærø – 東京"}, {"TPE1", "First Artist/Second Artist"},
        {"TALB", "Café Songs"}, {"TPE2", "Various"},
        {"TRCK", "3/12"},       {"TPOS", "1/2"},
        {"TYER", "2019"},       {"TCON", "Jazz"},
        {"TCOM", "Someone"},
    };
    for (const auto& [strId, strText] : kTexts)
        EXPECT_EQ(tag.texts.count(strId) ? tag.texts.at(strId) : "<missing>", strText) << strId;
    EXPECT_EQ(tag.comments, std::vector<std::string>{"Recorded live"});
    // ARRANGER and PRODUCER reach the IPLS frame as role and name pairs, in sorted role order.
    EXPECT_EQ(PeopleList(strMp3), "ARRANGER|Arr Name|PRODUCER|Prod Name");
    // Fields without a v2.3 frame of their own, no separate totals, and the
    // loudness measured here rather than the source's.
    const std::vector<std::string> loudness = LinesStartingWith("Loudness ");
    ASSERT_EQ(loudness.size(), 1u);
    const std::string strGain = Field(tag.userTexts, "REPLAYGAIN_TRACK_GAIN");
    const std::string strPeak = Field(tag.userTexts, "REPLAYGAIN_TRACK_PEAK");
    // The gain must not be the source's -6.50 dB, and the numbers written must be the ones the
    // loudness line reports.
    EXPECT_NE(strGain, "-6.50 dB");
    EXPECT_NE(loudness[0].find("track gain " + strGain + ", peak " + strPeak + "."), std::string::npos) << loudness[0];
    // Fields without a v2.3 frame become user texts with several values joined by "/"; COMMENT
    // went to a COMM frame instead.
    const std::map<std::string, std::string> kUserTexts = {{"OWN FIELD", "own value/second value"},
                                                           {"MOOD", "Calm"},
                                                           {"REPLAYGAIN_TRACK_GAIN", strGain},
                                                           {"REPLAYGAIN_TRACK_PEAK", strPeak}};
    EXPECT_EQ(tag.userTexts, kUserTexts);

    ASSERT_EQ(tag.pictures.size(), 2u);
    // The front cover comes first although the source stored the back cover first.
    EXPECT_EQ(tag.pictures[0].type, 3);
    EXPECT_EQ(tag.pictures[0].mimeType, "image/jpeg");
    EXPECT_EQ(tag.pictures[0].description, "Front – 表");
    EXPECT_TRUE(tag.pictures[0].data == kFrontCover);
    EXPECT_EQ(tag.pictures[1].type, 4);
    EXPECT_EQ(tag.pictures[1].mimeType, "image/png");
    EXPECT_EQ(tag.pictures[1].description, "Back");
    EXPECT_TRUE(tag.pictures[1].data == kBackCover);

    EXPECT_FALSE(tag.hasId3v1);
    EXPECT_FALSE(tag.hasApe);
    ExpectWholeAudio(strMp3);
}

TEST_F(TaggedConversionTest, TheTagHoldsWhatIsAskedForAndNoTagWhenNothingIs)
{
    const struct
    {
        const char* pszName;
        FlacMetadataFixture metadata;
        bool bCopyTags;
        bool bReplayGain;
    } kCases[] = {
        {"source without metadata", {}, true, false},
        {"copying switched off", kAlbumTrack, false, false},
        {"loudness alone: source without metadata", {}, true, true},
        {"loudness alone: copying switched off", kAlbumTrack, false, true},
    };
    // Without metadata or with copying off there is no tag at all, unless ReplayGain is on: then
    // the tag holds only the two loudness values.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        // The output folder and log are cleared each round, as every case writes the same
        // track.flac and MP3.
        fs::remove_all(m_home.Path() / "out");
        m_lines.clear();
        g_settings.copyTags = c.bCopyTags;
        g_settings.replayGain = c.bReplayGain;
        // A fresh runner per case, so no task of an earlier case is left in it.
        CBatchRunner runner;
        const std::string strMp3 = Convert(runner, MakeFlac(c.metadata));
        EXPECT_TRUE(m_bFinished);
        EXPECT_TRUE(Warnings().empty());
        const Id3Facts tag = InspectId3(strMp3);
        EXPECT_EQ(tag.hasId3v2, c.bReplayGain);
        if (c.bReplayGain) {
            EXPECT_EQ(tag.version, 3);
            EXPECT_TRUE(tag.texts.empty());
            EXPECT_TRUE(tag.pictures.empty());
            EXPECT_EQ(tag.userTexts.size(), 2u);
            EXPECT_EQ(tag.userTexts.count("REPLAYGAIN_TRACK_GAIN"), 1u);
            EXPECT_EQ(LinesStartingWith("Loudness ").size(), 1u);
        } else {
            std::ifstream file(strMp3, std::ios::binary);
            // The first byte of an MP3 without a tag is an audio frame's 0xFF; a tag would start
            // with 'I'.
            EXPECT_EQ(file.get(), 0xFF) << "the file starts with an audio frame";
            EXPECT_TRUE(LinesStartingWith("Loudness").empty());
        }
        ExpectWholeAudio(strMp3);
    }
}

// The window's batch: tracks of one folder sharing an album get its values,
// the same on every track, after the last one; a lone album gets none, and
// an album whose track failed gets one line instead.
TEST_F(TaggedConversionTest, TracksOfOneFolderAndAlbumGetTheAlbumsValues)
{
    auto Album = [](const std::string& strTitle) {
        // Each track copies kAlbumTrack, adds a source album gain of +7.00 dB that must not
        // survive, and renames its album.
        FlacMetadataFixture metadata = kAlbumTrack;
        metadata.comments.push_back("REPLAYGAIN_ALBUM_GAIN=+7.00 dB");
        for (std::string& strComment : metadata.comments)
            if (strComment.rfind("ALBUM=", 0) == 0)
                strComment = "ALBUM=" + strTitle;
        return metadata;
    };
    // Three tracks share "Loud and quiet" with different peaks and frequencies; the fourth is
    // alone on "Alone".
    const std::vector<std::string> sources = {
        MakeFlac(Album("Loud and quiet"), "1.flac", 0.9, 440.0),
        MakeFlac(Album("Loud and quiet"), "2.flac", 0.05, 1000.0),
        MakeFlac(Album("Loud and quiet"), "3.flac", 0.3, 3000.0),
        MakeFlac(Album("Alone"), "4.flac", 0.3, 500.0),
    };
    const std::vector<std::string> mp3s = ConvertAll(m_runner, sources);
    ASSERT_TRUE(m_bFinished);
    EXPECT_TRUE(Warnings().empty());

    const std::vector<std::string> albumLines = LinesStartingWith("Album ");
    ASSERT_EQ(albumLines.size(), 1u);
    // The single album line starts with the album's name and the folder of its tracks.
    EXPECT_EQ(albumLines[0].find("Album \"Loud and quiet\" in " + (m_home.Path() / "src").string() + ": loudness "), 0u)
        << albumLines[0];
    std::set<std::string> trackGains;
    for (size_t i = 0; i < mp3s.size(); ++i) {
        SCOPED_TRACE(mp3s[i]);
        const Id3Facts tag = InspectId3(mp3s[i]);
        trackGains.insert(Field(tag.userTexts, "REPLAYGAIN_TRACK_GAIN"));
        // The album's values join the copied tag, which keeps everything else.
        EXPECT_EQ(Field(tag.texts, "TALB"), i < 3 ? "Loud and quiet" : "Alone");
        EXPECT_EQ(Field(tag.texts, "TYER"), "2019");
        EXPECT_EQ(PeopleList(mp3s[i]), "ARRANGER|Arr Name|PRODUCER|Prod Name");
        EXPECT_EQ(tag.pictures.size(), 2u);
        ExpectWholeAudio(mp3s[i]);
        // The lone album gets no album values, so its source's +7.00 dB is gone as well.
        if (i == 3) {
            EXPECT_EQ(tag.userTexts.count("REPLAYGAIN_ALBUM_GAIN"), 0u);
            continue;
        }
        // Each of the three tracks carries the album gain and peak that the one album line
        // reports.
        const std::string strGain = Field(tag.userTexts, "REPLAYGAIN_ALBUM_GAIN");
        EXPECT_NE(
            albumLines[0].find("album gain " + strGain + ", peak " + Field(tag.userTexts, "REPLAYGAIN_ALBUM_PEAK")),
            std::string::npos)
            << strGain;
    }
    // Four different track gains show each track measured on its own.
    EXPECT_EQ(trackGains.size(), 4u) << "four tracks of different loudness";
}

TEST_F(TaggedConversionTest, AnAlbumWhoseTrackFailedGetsOneLineAndNoValues)
{
    FlacMetadataFixture metadata = kAlbumTrack;
    const std::string strFirst = MakeFlac(metadata, "1.flac");
    const std::string strBroken = MakeFlac(metadata, "2.flac");
    const std::string strThird = MakeFlac(metadata, "3.flac");
    // Its header is whole, so the task is made; its audio is not.
    fs::resize_file(strBroken, fs::file_size(strBroken) - 20000);
    std::ofstream(strBroken, std::ios::binary | std::ios::in | std::ios::ate)
        .write(std::string(4000, '\x55').data(), 4000);

    const std::vector<std::string> mp3s = ConvertAll(m_runner, {strFirst, strBroken, strThird});
    // A file that failed keeps WM_CONV_FINISHED from arriving.
    EXPECT_FALSE(m_bFinished);
    const std::vector<std::string> albumLines = LinesStartingWith("Album ");
    ASSERT_EQ(albumLines.size(), 1u);
    // The line counts the album's tracks that were not converted instead of giving values.
    EXPECT_NE(albumLines[0].find(": no album ReplayGain values, as 2 of its 3 tracks were not converted."),
              std::string::npos)
        << albumLines[0];
    // The first track still gets its own track gain, just no album gain.
    EXPECT_EQ(InspectId3(mp3s[0]).userTexts.count("REPLAYGAIN_ALBUM_GAIN"), 0u);
    EXPECT_EQ(InspectId3(mp3s[0]).userTexts.count("REPLAYGAIN_TRACK_GAIN"), 1u);
}

TEST_F(TaggedConversionTest, ATagThatCannotBeWrittenIsAWarningAndTheMp3Stays)
{
    CVanishingMp3Runner runner;
    const std::string strMp3 = Convert(runner, MakeFlac(kAlbumTrack));

    const std::vector<LoggedLine> warnings = Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    // The lost tag is only a warning, naming the MP3 and the system's error text.
    EXPECT_EQ(warnings[0].text, "Tags and cover art not copied to " + strMp3 + ": No such file or directory.");
    EXPECT_TRUE(m_bFinished);
    ASSERT_FALSE(m_lines.empty());
    // The file's status is still OK, as the MP3 itself is whole.
    EXPECT_EQ(m_lines.back().text, "Converting status: OK.");
    EXPECT_FALSE(InspectId3(strMp3).hasId3v2);
    ExpectWholeAudio(strMp3);
}

TEST_F(TaggedConversionTest, ATagWriteThatLeavesNoWholeMp3FailsTheFile)
{
    CCuttingTagRunner runner;
    const std::string strMp3 = Convert(runner, MakeFlac(kAlbumTrack));

    EXPECT_FALSE(m_bFinished);
    ASSERT_GE(m_lines.size(), 2u);
    // The cut MP3 makes the file fail, and the line before the status gives the cause.
    EXPECT_EQ(m_lines.back().text, "Converting status: ERROR.");
    const std::string& strCause = m_lines[m_lines.size() - 2].text;
    // Only the start is fixed; the byte count the tag and audio take follows it.
    EXPECT_EQ(strCause.rfind("Cannot save " + strMp3 + ": the MP3 holds 4096 bytes where its tag and audio take ", 0),
              0u)
        << strCause;
    // The cut file is removed along with any temporary file, leaving the output folder empty.
    EXPECT_TRUE(fs::is_empty(m_home.Path() / "out")) << "neither the MP3 nor its temporary file is left";
}

}  // namespace
