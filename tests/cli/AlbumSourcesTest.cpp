// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "cli/AlbumSources.h"
#include "cli/WorkerChannel.h"

namespace {

TEST(AlbumSources, ATrackTravelsToTheWorkerWhole)
{
    // The track's tags include an empty value and a value with a newline, both of which must
    // survive the request unchanged.
    SourceFile track{"/music/Album.flac", "/out/02 - Two.mp3", "Album.flac", false,
                     TrackSpan{2, 130000, 260000, {{"CUESHEET", ""}, {"TITLE", "Two\nlines"}, {"TRACKNUMBER", "2/9"}}}};
    const std::optional<SourceFile> back = SourceFromRequest(ConvertRequest(track));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->path, track.path);
    EXPECT_EQ(back->destination, track.destination);
    ASSERT_TRUE(back->track);
    EXPECT_EQ(back->track->number, 2);
    EXPECT_EQ(back->track->firstSample, 130000u);
    EXPECT_EQ(back->track->endSample, 260000u);
    EXPECT_EQ(back->track->tags, track.track->tags);
    // Label adds ", track N" only when the source is a track, not for a whole file.
    EXPECT_EQ(back->Label(), "/music/Album.flac, track 2");

    const SourceFile whole{"/music/a.flac", "/out/a.mp3", "a.flac", true, std::nullopt};
    const std::optional<SourceFile> wholeBack = SourceFromRequest(ConvertRequest(whole));
    ASSERT_TRUE(wholeBack);
    EXPECT_FALSE(wholeBack->track);
    EXPECT_EQ(wholeBack->Label(), "/music/a.flac");
}

TEST(AlbumSources, MalformedRequestsAreRefused)
{
    // Each request must be refused: empty, too few fields, a wrong record name, incomplete or
    // non-numeric track fields, a negative or too large track number, or a tag name without its
    // value.
    const std::vector<std::vector<std::string>> kRequests = {
        {},
        {kRecordConvert, "/a.flac"},
        {"other", "/a.flac", "/a.mp3"},
        {kRecordConvert, "/a.flac", "/a.mp3", "2"},
        {kRecordConvert, "/a.flac", "/a.mp3", "2", "0", "x"},
        {kRecordConvert, "/a.flac", "/a.mp3", "-2", "0", "10"},
        {kRecordConvert, "/a.flac", "/a.mp3", "100", "0", "10"},
        {kRecordConvert, "/a.flac", "/a.mp3", "2", "0", "10", "TITLE"},
    };
    for (const std::vector<std::string>& request : kRequests)
        EXPECT_FALSE(SourceFromRequest(request)) << request.size();
}

}  // namespace
