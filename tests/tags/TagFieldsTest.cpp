// SPDX-License-Identifier: GPL-3.0-or-later
// What the MP3 takes over from the FLAC's fields, and the copier's outcomes
// when there is nothing to copy or nothing can be written.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tags/FlacTagReader.h"
#include "tags/TagCopier.h"
#include "tests/support/FlacFixture.h"
#include "tests/support/FlacMetadata.h"
#include "tests/support/Mp3Check.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// "NAME=value" lines, one per value, in the map's (sorted) order.
std::vector<std::string> Lines(const TagLib::PropertyMap& fields)
{
    std::vector<std::string> lines;
    for (const auto& [key, values] : fields)
        for (const TagLib::String& value : values)
            lines.push_back(key.to8Bit(true) + "=" + value.to8Bit(true));
    return lines;
}

TagLib::PropertyMap Fields(const std::vector<std::string>& lines)
{
    TagLib::PropertyMap fields;
    for (const std::string& strLine : lines) {
        // A line without '=' makes find return npos: substr(0, npos) is the whole line as the
        // name, and npos + 1 wraps to 0, so the value is the whole line as well.
        const size_t nEquals = strLine.find('=');
        // TagLib's PropertyMap::insert appends to a name already present, so "ARTIST=A" and
        // "ARTIST=B" become one field with two values, as the several-values case needs.
        fields.insert(TagLib::String(strLine.substr(0, nEquals), TagLib::String::UTF8),
                      TagLib::StringList(TagLib::String(strLine.substr(nEquals + 1), TagLib::String::UTF8)));
    }
    return fields;
}

TEST(Mp3FieldsFromFlac, FoldsTotalsAndLeavesLoudnessOut)
{
    // Each case pairs a FLAC's fields with what the MP3 should get, both in sorted-name order
    // because Lines walks the map in that order.
    const struct
    {
        const char* pszName;
        std::vector<std::string> flac;
        std::vector<std::string> mp3;
    } kCases[] = {
        {"track and disc totals",
         {"TRACKNUMBER=3", "TRACKTOTAL=12", "DISCNUMBER=1", "DISCTOTAL=2"},
         {"DISCNUMBER=1/2", "TRACKNUMBER=3/12"}},
        {"other names of the totals",
         {"TRACKNUMBER=3", "TOTALTRACKS=12", "DISCNUMBER=2", "TOTALDISCS=3"},
         {"DISCNUMBER=2/3", "TRACKNUMBER=3/12"}},
        {"a number that has its total keeps the field",
         {"TRACKNUMBER=3/12", "TRACKTOTAL=13"},
         {"TRACKNUMBER=3/12", "TRACKTOTAL=13"}},
        {"a total without a number stays", {"TRACKTOTAL=12"}, {"TRACKTOTAL=12"}},
        {"loudness of the source",
         {"REPLAYGAIN_TRACK_GAIN=-6.50 dB", "REPLAYGAIN_ALBUM_PEAK=0.98", "TITLE=x"},
         {"TITLE=x"}},
        {"several values", {"ARTIST=A", "ARTIST=B"}, {"ARTIST=A", "ARTIST=B"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        // The totals fold into the number as "3/12" and leave as fields; a number that already has
        // a total and a total without a number stay as they are; REPLAYGAIN fields are dropped.
        EXPECT_EQ(Lines(Mp3FieldsFromFlac(Fields(c.flac))), c.mp3);
    }
}

class TagCopierTest : public ::testing::Test
{
protected:
    // Every call writes the same song.flac, so each one replaces the last.
    std::string MakeFlac(const FlacMetadataFixture& metadata)
    {
        const std::string strPath = (m_home.Path() / "song.flac").string();
        FlacFixtureShape shape;
        // 4410 frames of a 440 Hz sine at 44100 Hz is a tenth of a second, two channels of 16 bits
        // at half amplitude.
        shape.samples = MakeSine(4410, 2, 16, 44100, 440.0, 0.5);
        // EXPECT rather than ASSERT, as ASSERT cannot return a value from this function; a failed
        // write still hands back the path.
        EXPECT_TRUE(WriteFlacFixture(strPath, shape));
        EXPECT_TRUE(AddFlacMetadata(strPath, metadata));
        return strPath;
    }

    // Stands in for a converted file: the copier must not touch it.
    std::string MakeMp3()
    {
        const std::string strPath = (m_home.Path() / "song.mp3").string();
        // Always the same song.mp3, so each call resets it to kMp3Bytes.
        std::ofstream(strPath, std::ios::binary) << kMp3Bytes;
        return strPath;
    }

    static std::string Content(const std::string& strPath)
    {
        std::ifstream in(strPath, std::ios::binary);
        // Reads every byte; a file that cannot be opened gives an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // 4 + 413 = 417 fixed bytes: equal content proves a file untouched, and an equal tail proves
    // the audio kept behind a new tag.
    const std::string kMp3Bytes = std::string("\xFF\xFB\x90\x64", 4) + std::string(413, '\x55');
    CTempHome m_home;
};

TEST_F(TagCopierTest, NothingToCopyLeavesTheMp3AsItIs)
{
    // Neither source leaves anything: one has no fields at all, the other only loudness fields,
    // which Mp3FieldsFromFlac drops.
    const FlacMetadataFixture kSources[] = {
        {},
        {{"REPLAYGAIN_TRACK_GAIN=-3.00 dB", "REPLAYGAIN_TRACK_PEAK=0.9"}, {}},
    };
    for (const FlacMetadataFixture& source : kSources) {
        const std::string strMp3 = MakeMp3();
        const TagCopyResult result = CopyFlacTagsToMp3(MakeFlac(source), strMp3);
        EXPECT_EQ(result.outcome, TagCopyOutcome::NothingToCopy);
        EXPECT_EQ(Content(strMp3), kMp3Bytes);
    }
}

TEST_F(TagCopierTest, FailuresSayWhy)
{
    const std::string strFlac = MakeFlac({{"TITLE=Song"}, {}});
    // A missing destination fails with the system's own error text, and the copier must not create
    // the file.
    const TagCopyResult vanished = CopyFlacTagsToMp3(strFlac, (m_home.Path() / "gone.mp3").string());
    EXPECT_EQ(vanished.outcome, TagCopyOutcome::Failed);
    EXPECT_EQ(vanished.reason, "No such file or directory");
    EXPECT_FALSE(fs::exists(m_home.Path() / "gone.mp3"));

    const std::string strMp3 = MakeMp3();
    // The MP3 given as the source is no FLAC, so the read fails before anything is written to the
    // destination.
    const TagCopyResult unreadable = CopyFlacTagsToMp3(strMp3, strMp3);
    EXPECT_EQ(unreadable.outcome, TagCopyOutcome::Failed);
    EXPECT_EQ(unreadable.reason, "the FLAC file's tags cannot be read");
    EXPECT_EQ(Content(strMp3), kMp3Bytes);
}

TEST(ReadFlacTags, OverridesReplaceAndRemoveFieldsBeforeTotalsAreFolded)
{
    const CTempHome home;
    const std::string strPath = (home.MakeDir("image") / "Album.flac").string();
    FlacFixtureShape shape;
    // Silence is enough here, as only the tags are read.
    shape.samples.assign(2 * 4410, 0);
    ASSERT_TRUE(WriteFlacFixture(strPath, shape));
    ASSERT_TRUE(AddFlacMetadata(strPath, {{"TITLE=Whole", "ARTIST=Band", "TRACKTOTAL=1", "DISCTOTAL=2",
                                           "CUESHEET=FILE \"a.wav\" WAVE", "COMMENT=kept"},
                                          {}}));
    // An empty override removes its field (CUESHEET, TRACKTOTAL, and ABSENT, which was never
    // there); the others replace or add one. Folding follows: DISCNUMBER "1" meets DISCTOTAL 2 and
    // becomes "1/2", while TRACKNUMBER "2/3" stays as given, TRACKTOTAL being gone already.
    const std::optional<TagContent> content = ReadFlacTags(strPath, {{"CUESHEET", ""},
                                                                     {"TRACKTOTAL", ""},
                                                                     {"TITLE", "Второй"},
                                                                     {"TRACKNUMBER", "2/3"},
                                                                     {"DISCNUMBER", "1"},
                                                                     {"ABSENT", ""}});
    ASSERT_TRUE(content);
    EXPECT_EQ(Lines(content->fields), (std::vector<std::string>{"ARTIST=Band", "COMMENT=kept", "DISCNUMBER=1/2",
                                                                "TITLE=Второй", "TRACKNUMBER=2/3"}));
}

TEST_F(TagCopierTest, UserTextsJoinTheTagAndReplaceTheirNamesakes)
{
    const std::string strMp3 = MakeMp3();
    // The user text REPLAYGAIN_TRACK_GAIN -1.00 dB takes the place of the source's +5.00 dB.
    const TagCopyResult copied = CopyFlacTagsToMp3(MakeFlac({{"TITLE=Song", "REPLAYGAIN_TRACK_GAIN=+5.00 dB"},
                                                             {{3, "image/png", "Front", MakePictureBytes(2000, 1)}}}),
                                                   strMp3, {}, {{"REPLAYGAIN_TRACK_GAIN", "-1.00 dB"}});
    ASSERT_EQ(copied.outcome, TagCopyOutcome::Copied);
    // Setting the album gain twice shows that a second call replaces the frame: only -3.00 dB is
    // left, and the name appears once in the bytes.
    for (const char* pszAlbumGain : {"-2.00 dB", "-3.00 dB"})
        ASSERT_EQ(SetMp3UserTexts(strMp3, {{"REPLAYGAIN_ALBUM_GAIN", pszAlbumGain}}).outcome, TagCopyOutcome::Copied);

    const Id3Facts tag = InspectId3(strMp3);
    EXPECT_EQ(tag.version, 3);
    EXPECT_EQ(tag.texts.at("TIT2"), "Song");
    EXPECT_EQ(tag.pictures.size(), 1u);
    const std::map<std::string, std::string> kUserTexts = {{"REPLAYGAIN_TRACK_GAIN", "-1.00 dB"},
                                                           {"REPLAYGAIN_ALBUM_GAIN", "-3.00 dB"}};
    EXPECT_EQ(tag.userTexts, kUserTexts);
    const std::string strBytes = Content(strMp3);
    EXPECT_EQ(strBytes.find("REPLAYGAIN_ALBUM_GAIN"), strBytes.rfind("REPLAYGAIN_ALBUM_GAIN")) << "set once";
    // The original bytes are the file's tail: the tag goes in front of the audio, and the audio is
    // kept byte for byte.
    EXPECT_EQ(strBytes.substr(strBytes.size() - kMp3Bytes.size()), kMp3Bytes);

    // A file without a tag gets one holding just the fields; nothing to set changes nothing.
    const std::string strBare = MakeMp3();
    // An empty set leaves a file without a tag unwritten and reports NothingToCopy.
    EXPECT_EQ(SetMp3UserTexts(strBare, {}).outcome, TagCopyOutcome::NothingToCopy);
    EXPECT_EQ(Content(strBare), kMp3Bytes);
    ASSERT_EQ(SetMp3UserTexts(strBare, {{"REPLAYGAIN_TRACK_PEAK", "0.5"}}).outcome, TagCopyOutcome::Copied);
    const Id3Facts bare = InspectId3(strBare);
    // The new tag holds only the user text, no text frames.
    EXPECT_TRUE(bare.texts.empty());
    EXPECT_EQ(bare.userTexts, (std::map<std::string, std::string>{{"REPLAYGAIN_TRACK_PEAK", "0.5"}}));

    const TagCopyResult vanished = SetMp3UserTexts((m_home.Path() / "gone.mp3").string(), {{"A", "b"}});
    EXPECT_EQ(vanished.outcome, TagCopyOutcome::Failed);
    EXPECT_EQ(vanished.reason, "No such file or directory");
}

}  // namespace
