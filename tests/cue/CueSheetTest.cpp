// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "cue/CueSheet.h"
#include "tests/cue/ParsedSheet.h"

namespace {

// A full sheet in CRLF lines. REM entries, disc commands and per-track commands all fill CueFields
// maps, while FLAGS, PREGAP, POSTGAP and INDEX add no field at all.
TEST(CueSheetTest, ReadsTheCommandsThatCarryTagsAndIgnoresTheRest)
{
    const CueSheet sheet = Parse("REM GENRE \"Rock\"\r\n"
                                 "REM DATE 1987\r\n"
                                 "REM DISCNUMBER 2\r\n"
                                 "REM COMMENT \"ExactAudioCopy v1.6\"\r\n"
                                 "REM REPLAYGAIN_ALBUM_GAIN -7.10 dB\r\n"
                                 "CATALOG 0077774600125\r\n"
                                 "PERFORMER The Band\r\n"
                                 "TITLE \"Live at Home\"\r\n"
                                 "SONGWRITER \"Writer\"\r\n"
                                 "FILE \"Album.wav\" WAVE\r\n"
                                 "  TRACK 01 AUDIO\r\n"
                                 "    FLAGS DCP\r\n"
                                 "    title \"Opening\"\r\n"
                                 "    ISRC USRC17607839\r\n"
                                 "    PREGAP 00:02:00\r\n"
                                 "    INDEX 01 00:00:00\r\n"
                                 "    INDEX 02 00:30:00\r\n"
                                 "  TRACK 2 AUDIO\r\n"
                                 "    PERFORMER \"Guest\"\r\n"
                                 "    INDEX 00 03:58:70\r\n"
                                 "    INDEX 01 04:00:05\r\n"
                                 "    TITLE \"Late title\"\r\n"
                                 "    POSTGAP 00:01:00\r\n");
    // Quotes are stripped and the unquoted PERFORMER keeps its inner space. REM
    // REPLAYGAIN_ALBUM_GAIN is not kept, so only some REM keys become fields.
    EXPECT_EQ(sheet.fields, (CueFields{{"GENRE", "Rock"},
                                       {"DATE", "1987"},
                                       {"DISCNUMBER", "2"},
                                       {"COMMENT", "ExactAudioCopy v1.6"},
                                       {"CATALOG", "0077774600125"},
                                       {"PERFORMER", "The Band"},
                                       {"TITLE", "Live at Home"},
                                       {"SONGWRITER", "Writer"}}));
    ASSERT_EQ(sheet.files.size(), 1u);
    EXPECT_EQ(sheet.files[0].name, "Album.wav");
    ASSERT_EQ(sheet.files[0].tracks.size(), 2u);
    const CueTrack& first = sheet.files[0].tracks[0];
    EXPECT_EQ(first.number, 1);
    // The start comes from INDEX 01, counted in frames; PREGAP 00:02:00 does not shift it.
    EXPECT_EQ(first.start, 0);
    // The lowercase title is stored under TITLE, and FLAGS adds nothing.
    EXPECT_EQ(first.fields, (CueFields{{"TITLE", "Opening"}, {"ISRC", "USRC17607839"}}));
    const CueTrack& second = sheet.files[0].tracks[1];
    EXPECT_EQ(second.number, 2);
    // Times are mm:ss:ff at 75 frames a second, so 04:00:05 is 240 * 75 + 5 = 18005. The INDEX 00
    // at 03:58:70 is not taken as the start, and TRACK 2 without a leading zero still reads as 2.
    EXPECT_EQ(second.start, (4 * 60 + 0) * 75 + 5);
    // A TITLE after the INDEX lines still belongs to this track, and the track's own PERFORMER
    // stays apart from the sheet's.
    EXPECT_EQ(second.fields, (CueFields{{"PERFORMER", "Guest"}, {"TITLE", "Late title"}}));
}

TEST(CueSheetTest, BareFileNamesLoseOnlyTheirType)
{
    // An unquoted name runs up to the last word, which is dropped as the type, so the space inside
    // is kept. In a quoted name the backslashes are kept as they are.
    const CueSheet sheet = Parse("FILE My Album.flac WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                 "FILE \"C:\\Rips\\Side B.wav\" WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n");
    ASSERT_EQ(sheet.files.size(), 2u);
    EXPECT_EQ(sheet.files[0].name, "My Album.flac");
    EXPECT_EQ(sheet.files[1].name, "C:\\Rips\\Side B.wav");
    // CueFileNames lists the names in order and reads the lowercase file command. It returns them
    // even though this text lacks the INDEX 01 that a full parse would demand.
    EXPECT_EQ(CueFileNames("FILE My Album.flac WAVE\nfile \"x.wav\" WAVE\nTRACK 01 AUDIO\n"),
              (std::vector<std::string>{"My Album.flac", "x.wav"}));
}

// A TRACK is placed where its INDEX 01 falls. Track 2 opens in A.wav with only its INDEX 00, and
// its INDEX 01 follows FILE B.wav, so it is listed under B.wav ahead of track 3.
TEST(CueSheetTest, ATrackBelongsToTheFileOfItsIndex01)
{
    // Its pregap at the end of side A, the track itself on side B.
    const CueSheet sheet = Parse("FILE \"A.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                 "  TRACK 02 AUDIO\n    TITLE \"B one\"\n    INDEX 00 20:00:00\n"
                                 "FILE \"B.wav\" WAVE\n    INDEX 01 00:00:00\n"
                                 "  TRACK 03 AUDIO\n    INDEX 01 05:00:00\n");
    ASSERT_EQ(sheet.files.size(), 2u);
    // A.wav keeps only track 1.
    ASSERT_EQ(sheet.files[0].tracks.size(), 1u);
    ASSERT_EQ(sheet.files[1].tracks.size(), 2u);
    EXPECT_EQ(sheet.files[1].tracks[0].number, 2);
    EXPECT_EQ(sheet.files[1].tracks[0].fields.at("TITLE"), "B one");
    // TrackCount sums over all files: 1 + 2 = 3.
    EXPECT_EQ(sheet.TrackCount(), 3u);

    // A field between a FILE line and the next TRACK still belongs to the track before.
    const CueSheet late = Parse("FILE \"A.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                "FILE \"B.wav\" WAVE\nISRC GBAYE0000001\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n");
    ASSERT_EQ(late.files.size(), 2u);
    // The ISRC after FILE B.wav lands on track 1, the track still open, and track 2 gets no fields
    // at all.
    EXPECT_EQ(late.files[0].tracks[0].fields.at("ISRC"), "GBAYE0000001");
    EXPECT_TRUE(late.files[1].tracks[0].fields.empty());
}

TEST(CueSheetTest, SheetsThatCannotBeUsedSayWhy)
{
    const std::string kHead = "FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    // Seconds must stay below 60 and frames below 75, and a time needs three parts and no sign.
    // Each INDEX 01 must be strictly later than the one before, so an equal time is refused. A
    // missing INDEX 01 is reported on the next TRACK line, or with no line number at the end of
    // the text. A repeated track number carries no line number either.
    const struct
    {
        std::string strText;
        const char* pszReason;
    } kCases[] = {
        {"", "it holds no tracks"},
        {"TITLE \"x\"\nFILE \"a.wav\" WAVE\n", "it holds no tracks"},
        {"TRACK 01 AUDIO\n", "line 1: TRACK before any FILE"},
        {kHead + "  TRACK 02 AUDIO\n    INDEX 01 00:60:00\n", "line 5: bad time \"00:60:00\""},
        {kHead + "  TRACK 02 AUDIO\n    INDEX 01 00:01:75\n", "line 5: bad time \"00:01:75\""},
        {kHead + "  TRACK 02 AUDIO\n    INDEX 01 1:2\n", "line 5: bad time \"1:2\""},
        {kHead + "  TRACK 02 AUDIO\n    INDEX 01 -1:00:00\n", "line 5: bad time \"-1:00:00\""},
        {kHead + "  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n", "line 5: the times of tracks 1 and 2 are out of order"},
        {kHead + "  TRACK 02 AUDIO\n  TRACK 03 AUDIO\n", "line 5: track 2 has no INDEX 01"},
        {kHead + "  TRACK 02 AUDIO\n", "track 2 has no INDEX 01"},
        {kHead + "  TRACK 01 AUDIO\n    INDEX 01 01:00:00\n", "a track number appears twice"},
        {kHead + "  TRACK 0 AUDIO\n", "line 4: bad track number \"0\""},
        {"FILE \"a.wav\" WAVE\n  INDEX 01 00:00:00\n", "line 2: INDEX outside a track"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.strText);
        std::string strReason;
        // Each case must fail, and its reason must match word for word; SCOPED_TRACE shows which
        // text failed.
        EXPECT_FALSE(ParseCueSheet(c.strText, strReason));
        EXPECT_EQ(strReason, c.pszReason);
    }
}

}  // namespace
