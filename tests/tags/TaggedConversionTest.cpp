// SPDX-License-Identifier: GPL-3.0-or-later
// Whole conversions through the batch runner: the MP3 carries the FLAC's tags
// and pictures as libmpg123's own ID3v2 reader sees them, and still starts its
// audio with the Info frame and decodes to the source's length.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "batch/BatchRunner.h"
#include "engine/SampleRingScope.h"
#include "filelist/TaskMaker.h"
#include "tests/support/FlacFixture.h"
#include "tests/support/FlacMetadata.h"
#include "tests/support/Mp3Check.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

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
    TagCopyResult CopyTags(const std::string& strSource, const std::string& strDest) override
    {
        return CBatchRunner::CopyTags(strSource, strDest + ".vanished");
    }
};

// A tag write that cuts the file yet reports success, as a rewrite that
// meets a full disk can.
class CCuttingTagRunner : public CBatchRunner
{
protected:
    TagCopyResult CopyTags(const std::string& strSource, const std::string& strDest) override
    {
        const TagCopyResult result = CBatchRunner::CopyTags(strSource, strDest);
        fs::resize_file(strDest, 4096);  // inside the tag, before any audio
        return result;
    }
};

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
        g_settings = ConversionSettings{};
        g_settings.outputFolder = (m_home.Path() / "out").string() + "/";
    }

    std::string MakeFlac(const FlacMetadataFixture& metadata)
    {
        const fs::path path = m_home.MakeDir("src") / "track.flac";
        FlacFixtureShape shape;
        shape.samples = MakeSine(kFrames, 2, 16, 44100, 1000.0, 0.5);
        EXPECT_TRUE(WriteFlacFixture(path.string(), shape));
        EXPECT_TRUE(AddFlacMetadata(path.string(), metadata));
        return path.string();
    }

    // Converts the source with the runner and returns the MP3's path.
    std::string Convert(CBatchRunner& runner, const std::string& strSource)
    {
        AudioFileInfo info;
        info.sampleRate = 44100;
        info.channels = 2;
        info.bitsPerSample = 16;
        info.interleavedSamples = 2 * kFrames;
        const fs::path source(strSource);
        AddConversionTask(runner,
                          MakeConversionTask(source.parent_path().string() + "/", source.filename().string(), info));
        runner.RunWithMessageQueue([this](CMessage& msg) {
            if (const auto* pLine = msg.Payload<CLogPayload>())
                m_lines.push_back({pLine->strText, pLine->nKind});
            if (msg.Id() == WM_CONV_FINISHED)
                m_bFinished = true;
        });
        return (m_home.Path() / "out" / "track.mp3").string();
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
        EXPECT_TRUE(facts.infoTagFirst);
        EXPECT_EQ(facts.samplesPerChannel, kFrames);
    }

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
    // Fields without a v2.3 frame of their own; no loudness, no separate totals.
    const std::map<std::string, std::string> kUserTexts = {{"OWN FIELD", "own value/second value"}, {"MOOD", "Calm"}};
    EXPECT_EQ(tag.userTexts, kUserTexts);

    ASSERT_EQ(tag.pictures.size(), 2u);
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

TEST_F(TaggedConversionTest, NoTagWithoutMetadataOrWhenSwitchedOff)
{
    const struct
    {
        const char* pszName;
        FlacMetadataFixture metadata;
        bool bCopyTags;
    } kCases[] = {
        {"source without metadata", {}, true},
        {"copying switched off", kAlbumTrack, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        fs::remove_all(m_home.Path() / "out");
        m_lines.clear();
        g_settings.copyTags = c.bCopyTags;
        CBatchRunner runner;
        const std::string strMp3 = Convert(runner, MakeFlac(c.metadata));
        EXPECT_TRUE(m_bFinished);
        EXPECT_TRUE(Warnings().empty());
        EXPECT_FALSE(InspectId3(strMp3).hasId3v2);
        std::ifstream file(strMp3, std::ios::binary);
        EXPECT_EQ(file.get(), 0xFF) << "the file starts with an audio frame";
        ExpectWholeAudio(strMp3);
    }
}

TEST_F(TaggedConversionTest, ATagThatCannotBeWrittenIsAWarningAndTheMp3Stays)
{
    CVanishingMp3Runner runner;
    const std::string strMp3 = Convert(runner, MakeFlac(kAlbumTrack));

    const std::vector<LoggedLine> warnings = Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, "Tags and cover art not copied to " + strMp3 + ": No such file or directory.");
    EXPECT_TRUE(m_bFinished);
    ASSERT_FALSE(m_lines.empty());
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
    EXPECT_EQ(m_lines.back().text, "Converting status: ERROR.");
    const std::string& strCause = m_lines[m_lines.size() - 2].text;
    EXPECT_EQ(strCause.rfind("Cannot save " + strMp3 + ": the MP3 holds 4096 bytes where its tag and audio take ", 0),
              0u)
        << strCause;
    EXPECT_TRUE(fs::is_empty(m_home.Path() / "out")) << "neither the MP3 nor its temporary file is left";
}

}  // namespace
