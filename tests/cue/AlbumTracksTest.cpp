// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "cue/AlbumTracks.h"
#include "tests/cue/ParsedSheet.h"

namespace {

// A plain (number, first, end) triple so whole track lists compare with one EXPECT_EQ.
struct Span
{
    int number;
    uint64_t first;
    uint64_t end;
    bool operator==(const Span&) const = default;
};

// Found by argument-dependent lookup, so failures print spans as half-open [first,end) ranges.
void PrintTo(const Span& span, std::ostream* pOut)
{
    *pOut << span.number << ":[" << span.first << "," << span.end << ")";
}

// Parses the text and splits file nFile at the given rate and total. On failure the reason is
// logged and an empty vector is returned. files.at throws if nFile is out of range.
std::vector<Span> SpansOf(const std::string& strText, size_t nFile, uint32_t nRate, uint64_t nTotal)
{
    const CueSheet sheet = Parse(strText);
    std::string strReason;
    const auto tracks = SplitImage(sheet, sheet.files.at(nFile), {nRate, nTotal, {}}, strReason);
    EXPECT_TRUE(tracks) << strReason;
    std::vector<Span> spans;
    for (const TrackSpan& track : tracks.value_or(std::vector<TrackSpan>{}))
        spans.push_back({track.number, track.firstSample, track.endSample});
    return spans;
}

TEST(AlbumTracksTest, TracksRunFromIndex01ToTheNextAndNothingIsLost)
{
    // Track 2 has a two-second pregap (INDEX 00): it stays at the end of track 1.
    // Track 1's INDEX 01 lies after a hidden pregap: that audio stays in track 1.
    const std::string kSheet = "FILE \"a.wav\" WAVE\n"
                               "TRACK 01 AUDIO\nINDEX 00 00:00:00\nINDEX 01 00:01:00\n"
                               "TRACK 02 AUDIO\nINDEX 00 00:03:00\nINDEX 01 00:05:00\n"
                               "TRACK 03 AUDIO\nINDEX 01 00:07:01\n";
    // INDEX 01 of track 2 at 00:05:00 is 5*44100, so track 1 ends there, pregap included. Track
    // 3's 00:07:01 is 7 s plus one 588-sample frame. The last span ends at the total, 441000.
    EXPECT_EQ(SpansOf(kSheet, 0, 44100, 441000),
              (std::vector<Span>{{1, 0, 5 * 44100}, {2, 5 * 44100, 7 * 44100 + 588}, {3, 7 * 44100 + 588, 441000}}));
    // At 48 kHz a CD frame is 640 samples; at 22.05 kHz 294; at 32 kHz 426.67, rounded.
    EXPECT_EQ(SpansOf(kSheet, 0, 48000, 480000)[2], (Span{3, 7 * 48000 + 640, 480000}));
    // One frame at 32 kHz rounds 426.67 up to 427.
    EXPECT_EQ(SpansOf(kSheet, 0, 32000, 320000)[2], (Span{3, 7 * 32000 + 427, 320000}));
    EXPECT_EQ(FramesToSamples(1, 32000), 427u);
    // Two frames give 853, not 2*427, so the rounding is applied to the whole frame count.
    EXPECT_EQ(FramesToSamples(2, 32000), 853u);
    // 80 minutes of frames (75 per second) converts exactly, without overflow.
    EXPECT_EQ(FramesToSamples(75 * 60 * 80, 44100), 44100ull * 60 * 80);
}

TEST(AlbumTracksTest, EachFileOfASheetGivesItsOwnTracks)
{
    const std::string kSheet = "FILE \"Side A.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                               "TRACK 02 AUDIO\nINDEX 01 00:02:00\n"
                               "FILE \"Side B.wav\" WAVE\nTRACK 03 AUDIO\nINDEX 01 00:00:00\n"
                               "TRACK 04 AUDIO\nINDEX 01 00:01:00\n";
    // The second file's tracks start from 0 in that file: 00:01:00 is 44100, and the last span
    // ends at its total of 100000.
    EXPECT_EQ(SpansOf(kSheet, 1, 44100, 100000), (std::vector<Span>{{3, 0, 44100}, {4, 44100, 100000}}));
}

TEST(AlbumTracksTest, ATimeAtOrPastTheEndLeavesTheImageWhole)
{
    const CueSheet sheet = Parse("FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                 "TRACK 02 AUDIO\nINDEX 01 00:10:00\n");
    std::string strReason;
    // 00:10:00 is 441000, exactly the total, and counts as past the end.
    EXPECT_FALSE(SplitImage(sheet, sheet.files[0], {44100, 441000, {}}, strReason));
    EXPECT_EQ(strReason, "track 2 starts at 00:10:00, past the end of a.wav");
    // Frames that round to one sample at a very low rate would make an empty track.
    const CueSheet close = Parse("FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                 "TRACK 02 AUDIO\nINDEX 01 00:00:01\nTRACK 03 AUDIO\nINDEX 01 00:00:02\n");
    // strReason is reused: this call overwrites the earlier reason.
    EXPECT_FALSE(SplitImage(close, close.files[0], {8, 1000, {}}, strReason));
    EXPECT_EQ(strReason, "tracks 1 and 2 start at the same sample");
}

TEST(AlbumTracksTest, TrackTagsComeFromTheSheetOverTheImage)
{
    const CueSheet sheet = Parse("PERFORMER \"Band\"\nTITLE \"Album\"\nREM DATE 1999\nREM GENRE Jazz\n"
                                 "REM DISCNUMBER 1\nREM COMMENT \"from the sheet\"\nSONGWRITER \"Pen\"\n"
                                 "FILE \"a.wav\" WAVE\n"
                                 "TRACK 01 AUDIO\nTITLE \"First\"\nISRC GBAYE0000001\nINDEX 01 00:00:00\n"
                                 "TRACK 02 AUDIO\nPERFORMER \"Guest\"\nSONGWRITER \"Other\"\nINDEX 01 00:01:00\n");
    const CueFields image{{"TITLE", "Whole image"}, {"ARTIST", "Image artist"}, {"CUESHEET", "FILE ..."},
                          {"TRACKTOTAL", "9"},      {"LABEL", "Kept"},          {"COMPOSER", "Image pen"}};
    // 12 is the track total shown in TRACKNUMBER. PERFORMER fills both ARTIST and ALBUMARTIST, the
    // sheet's TITLE becomes ALBUM, and SONGWRITER replaces the image's COMPOSER. LABEL passes
    // through from the image, while CUESHEET and TRACKTOTAL are dropped.
    const TrackTags first = TrackTagsOf(sheet, sheet.files[0].tracks[0], 12, image);
    EXPECT_EQ(FieldsOfTrack(image, first), (CueFields{{"TITLE", "First"},
                                                      {"ARTIST", "Band"},
                                                      {"ALBUM", "Album"},
                                                      {"ALBUMARTIST", "Band"},
                                                      {"TRACKNUMBER", "1/12"},
                                                      {"DISCNUMBER", "1"},
                                                      {"DATE", "1999"},
                                                      {"GENRE", "Jazz"},
                                                      {"COMPOSER", "Pen"},
                                                      {"ISRC", "GBAYE0000001"},
                                                      {"COMMENT", "from the sheet"},
                                                      {"LABEL", "Kept"}}));
    // Without a title of its own the image's stays; the image's comment wins over the sheet's.
    CueFields commented = image;
    commented["COMMENT"] = "mine";
    // Track 2's own PERFORMER and SONGWRITER override the sheet-level ones. The ISRC belongs only
    // to track 1.
    const CueFields second = FieldsOfTrack(commented, TrackTagsOf(sheet, sheet.files[0].tracks[1], 12, commented));
    EXPECT_EQ(second.at("TITLE"), "Whole image");
    EXPECT_EQ(second.at("ARTIST"), "Guest");
    EXPECT_EQ(second.at("COMPOSER"), "Other");
    EXPECT_EQ(second.at("COMMENT"), "mine");
    EXPECT_EQ(second.count("ISRC"), 0u);
    EXPECT_EQ(second.count("CUESHEET"), 0u);
}

}  // namespace
