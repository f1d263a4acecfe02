// SPDX-License-Identifier: GPL-3.0-or-later
#include <FLAC/metadata.h>
#include <fstream>
#include <gtest/gtest.h>

#include "cue/AlbumFinder.h"
#include "tests/support/FlacFixture.h"
#include "tests/support/FlacMetadata.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// The images are mono, so one second is kRate samples and all offsets are in samples.
constexpr uint32_t kRate = 44100;
constexpr uint64_t kSecond = kRate;

// A CUESHEET block as a CD rip keeps it: audio tracks starting at the given
// samples (INDEX 01 at offset 0), then the lead-out.
bool AddCuesheetBlock(const std::string& strPath, const std::vector<uint64_t>& starts, uint64_t nTotal)
{
    // Each FLAC call is ANDed into bOk, so a failure skips the calls after it and the loop stops.
    // Tracks are inserted at increasing indices, so each blank track is appended. The lead-out
    // entry is one past the last start.
    FLAC__Metadata_Chain* pChain = FLAC__metadata_chain_new();
    bool bOk = FLAC__metadata_chain_read(pChain, strPath.c_str());
    FLAC__StreamMetadata* pBlock = FLAC__metadata_object_new(FLAC__METADATA_TYPE_CUESHEET);
    pBlock->data.cue_sheet.is_cd = true;
    pBlock->data.cue_sheet.lead_in = 88200;
    for (size_t i = 0; i <= starts.size() && bOk; ++i) {
        const bool bLeadOut = i == starts.size();
        bOk = FLAC__metadata_object_cuesheet_insert_blank_track(pBlock, static_cast<unsigned>(i));
        FLAC__StreamMetadata_CueSheet_Track& track = pBlock->data.cue_sheet.tracks[i];
        // 170 is the track number FLAC's CD cuesheets give the lead-out.
        track.number = bLeadOut ? 170 : static_cast<FLAC__byte>(i + 1);
        track.offset = bLeadOut ? nTotal : starts[i];
        if (!bLeadOut) {
            // Index number 1 at offset 0 places INDEX 01 at the track's own start.
            FLAC__StreamMetadata_CueSheet_Index index{0, 1};
            bOk = bOk && FLAC__metadata_object_cuesheet_track_insert_index(pBlock, static_cast<unsigned>(i), 0, index);
        }
    }
    // A freshly initialised iterator sits on the first block (STREAMINFO), so the CUESHEET block
    // goes right after it. The chain is then written using padding.
    FLAC__Metadata_Iterator* pIterator = FLAC__metadata_iterator_new();
    FLAC__metadata_iterator_init(pIterator, pChain);
    bOk = bOk && FLAC__metadata_iterator_insert_block_after(pIterator, pBlock);
    FLAC__metadata_iterator_delete(pIterator);
    bOk = bOk && FLAC__metadata_chain_write(pChain, true, false);
    FLAC__metadata_chain_delete(pChain);
    return bOk;
}

// m_folder's initialiser calls m_home.MakeDir, so m_home must stay declared before it.
class AlbumFinderTest : public testing::Test
{
protected:
    // A ten-second image in the test's folder.
    std::string MakeImage(const std::string& strName, const std::vector<std::string>& comments = {})
    {
        const std::string strPath = (m_folder / strName).string();
        FlacFixtureShape shape;
        shape.channels = 1;
        shape.samples.assign(10 * kSecond, 0);
        EXPECT_TRUE(WriteFlacFixture(strPath, shape));
        if (!comments.empty()) {
            EXPECT_TRUE(AddFlacMetadata(strPath, {comments, {}}));
        }
        return strPath;
    }

    void WriteCue(const std::string& strName, const std::string& strText)
    {
        // Binary mode writes the text byte for byte, keeping the "\n" line ends and the leading
        // bytes of the UTF-16 case unchanged.
        std::ofstream(m_folder / strName, std::ios::binary) << strText;
    }

    static std::vector<int> Numbers(const AlbumLookup& album)
    {
        std::vector<int> numbers;
        for (const TrackSpan& track : album.tracks)
            numbers.push_back(track.number);
        return numbers;
    }

    // Two tracks at 00:00:00 and 00:04:00, which in a 10-second image gives spans [0,4s) and
    // [4s,10s). nFirst lets a second FILE continue the numbering.
    static std::string Sheet(const std::string& strFile, int nFirst = 1)
    {
        return "FILE \"" + strFile + "\" WAVE\nTRACK " + std::to_string(nFirst) +
               " AUDIO\nTITLE \"One\"\nINDEX 01 00:00:00\nTRACK " + std::to_string(nFirst + 1) +
               " AUDIO\nTITLE \"Two\"\nINDEX 01 00:04:00\n";
    }

    CTempHome m_home;
    fs::path m_folder = m_home.MakeDir("album");
};

// The FILE line names a Windows path, a .WAV extension and upper case, yet still matches
// Album.flac. The sheet's own name plays no part.
TEST_F(AlbumFinderTest, ASheetBesideTheImageIsFoundByItsFileLine)
{
    const std::string strImage = MakeImage("Album.flac");
    // Another name, written for the .wav before it became FLAC, in another case.
    WriteCue("rip log.cue", Sheet("C:\\Rips\\ALBUM.WAV"));
    const AlbumLookup album = FindAlbumTracks(strImage, {});
    EXPECT_EQ(album.warning, "");
    ASSERT_EQ(Numbers(album), (std::vector<int>{1, 2}));
    EXPECT_EQ(album.tracks[0].endSample, 4 * kSecond);
    EXPECT_EQ(album.tracks[1].endSample, 10 * kSecond);
    EXPECT_EQ(album.facts.sampleRate, kRate);
}

// Both sheets name Other.flac, so even the broken one draws no warning for Album.flac.
TEST_F(AlbumFinderTest, TheSheetsOfOtherFilesAreLeftAlone)
{
    const std::string strImage = MakeImage("Album.flac");
    MakeImage("Other.flac");
    WriteCue("Other.cue", Sheet("Other.flac"));
    WriteCue("broken other.cue", "FILE \"Other.flac\" WAVE\nTRACK 01 AUDIO\nINDEX 01 99:99:99\n");
    const AlbumLookup album = FindAlbumTracks(strImage, {});
    EXPECT_EQ(album.warning, "");
    EXPECT_TRUE(album.tracks.empty());
}

// The first call succeeds because FILE matches the image.
TEST_F(AlbumFinderTest, ASheetOfTheSameNameComesNextAndItsFileMustBeThere)
{
    const std::string strImage = MakeImage("Album.flac");
    WriteCue("Album.cue", Sheet("Album.flac"));
    EXPECT_EQ(Numbers(FindAlbumTracks(strImage, {})), (std::vector<int>{1, 2}));

    // Named for a file that is gone: the sheet does not describe what is here.
    WriteCue("Album.cue", Sheet("Album.ape"));
    const AlbumLookup album = FindAlbumTracks(strImage, {});
    EXPECT_TRUE(album.tracks.empty());
    EXPECT_EQ(album.warning, "Cue sheet " + (m_folder / "Album.cue").string() +
                                 " not used: it names Album.ape, which is missing. " + strImage + " converts whole.");
}

// Side B's track 3 starts at sample 0 of its own file. TRACKNUMBER counts over the whole sheet,
// giving 4/4.
TEST_F(AlbumFinderTest, ATwoImageSheetGivesEachImageItsOwnTracks)
{
    const std::string strSideA = MakeImage("Side A.flac");
    const std::string strSideB = MakeImage("Side B.flac");
    WriteCue("Album.cue", Sheet("Side A.wav") + Sheet("Side B.wav", 3));
    const AlbumLookup sideA = FindAlbumTracks(strSideA, {});
    const AlbumLookup sideB = FindAlbumTracks(strSideB, {});
    EXPECT_EQ(Numbers(sideA), (std::vector<int>{1, 2}));
    ASSERT_EQ(Numbers(sideB), (std::vector<int>{3, 4}));
    EXPECT_EQ(sideB.tracks[0].firstSample, 0u);
    EXPECT_EQ(FieldsOfTrack({}, sideB.tracks[1].tags).at("TRACKNUMBER"), "4/4");
}

// A sheet whose files each hold a single track yields no spans and no warning.
TEST_F(AlbumFinderTest, ASheetOfOneTrackPerFileDescribesFilesAlreadySplit)
{
    const std::string strImage = MakeImage("01 One.flac");
    MakeImage("02 Two.flac");
    WriteCue("Album.cue", "FILE \"01 One.flac\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                          "FILE \"02 Two.flac\" WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n");
    const AlbumLookup album = FindAlbumTracks(strImage, {});
    EXPECT_TRUE(album.tracks.empty());
    EXPECT_EQ(album.warning, "");
}

TEST_F(AlbumFinderTest, ABrokenSheetWarnsOnceAndTheImageConvertsWhole)
{
    const std::string strImage = MakeImage("Album.flac");
    // "\xFF\xFE" and "F" are separate literals because a hex escape would otherwise swallow the F.
    const struct
    {
        std::string strText;
        const char* pszReason;
    } kCases[] = {
        {"FILE \"Album.flac\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:99:00\n",
         "line 5: bad time \"00:99:00\""},
        {Sheet("Album.flac") + "TRACK 03 AUDIO\nINDEX 01 00:02:00\n",
         "line 9: the times of tracks 2 and 3 are out of order"},
        {Sheet("Album.flac") + "TRACK 03 AUDIO\nINDEX 01 00:20:00\n",
         "track 3 starts at 00:20:00, past the end of Album.flac"},
        {"FILE \"Album.flac\" WAVE\n", "it holds no tracks"},
        {"\xFF\xFE"
         "F",
         "its text is not valid UTF-16LE"},
    };
    for (const auto& c : kCases) {
        // Labels each failure with the case that produced it, since all cases share one loop.
        SCOPED_TRACE(c.pszReason);
        WriteCue("Album.cue", c.strText);
        const AlbumLookup album = FindAlbumTracks(strImage, {});
        EXPECT_TRUE(album.tracks.empty());
        EXPECT_EQ(album.warning, "Cue sheet " + (m_folder / "Album.cue").string() + " not used: " + c.pszReason + ". " +
                                     strImage + " converts whole.");
    }
}

// FieldsOfTrack merges the image's comments with the track's tags. The embedded CUESHEET and the
// image's TRACKTOTAL do not survive the merge.
TEST_F(AlbumFinderTest, TheSheetInsideTheImageIsUsedWithoutOneBesideIt)
{
    // Ripped as "CDImage.wav": inside the file a single FILE is this file, whatever its name.
    const std::string strImage =
        MakeImage("Album.flac", {"CUESHEET=" + Sheet("CDImage.wav"), "ARTIST=Image artist", "TRACKTOTAL=2"});
    const AlbumLookup album = FindAlbumTracks(strImage, {});
    EXPECT_EQ(album.warning, "");
    ASSERT_EQ(Numbers(album), (std::vector<int>{1, 2}));
    const CueFields fields = FieldsOfTrack(album.facts.comments, album.tracks[1].tags);
    EXPECT_EQ(fields.at("TITLE"), "Two");
    EXPECT_EQ(fields.at("ARTIST"), "Image artist");
    EXPECT_EQ(fields.count("CUESHEET"), 0u);
    EXPECT_EQ(fields.count("TRACKTOTAL"), 0u);

    // One beside it wins.
    WriteCue("Album.cue", "FILE \"Album.flac\" WAVE\nTRACK 05 AUDIO\nINDEX 01 00:00:00\n"
                          "TRACK 06 AUDIO\nINDEX 01 00:01:00\n");
    // The sheet beside the image is chosen over the embedded one, giving tracks 5 and 6.
    EXPECT_EQ(Numbers(FindAlbumTracks(strImage, {})), (std::vector<int>{5, 6}));
}

// 588 samples is one CD frame at 44100 Hz, so track 2 starts one frame past 3 s. A block carries
// no titles, so only TRACKNUMBER is produced.
TEST_F(AlbumFinderTest, TheCuesheetBlockGivesOffsetsWithoutTitles)
{
    const std::string strImage = MakeImage("Album.flac");
    ASSERT_TRUE(AddCuesheetBlock(strImage, {0, 3 * kSecond + 588, 7 * kSecond}, 10 * kSecond));
    const AlbumLookup album = FindAlbumTracks(strImage, {});
    ASSERT_EQ(Numbers(album), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(album.tracks[1].firstSample, 3 * kSecond + 588);
    EXPECT_EQ(album.tracks[1].endSample, 7 * kSecond);
    EXPECT_EQ(album.tracks[2].endSample, 10 * kSecond);
    const CueFields fields = FieldsOfTrack({}, album.tracks[2].tags);
    EXPECT_EQ(fields, (CueFields{{"TRACKNUMBER", "3/3"}}));

    // A track starting at 11 s lies past the end of the 10-second image. This rejects the block,
    // with a warning that names it.
    const std::string strBad = MakeImage("Bad.flac");
    ASSERT_TRUE(AddCuesheetBlock(strBad, {0, 11 * kSecond}, 12 * kSecond));
    const AlbumLookup bad = FindAlbumTracks(strBad, {});
    EXPECT_TRUE(bad.tracks.empty());
    EXPECT_NE(bad.warning.find("the CUESHEET block of " + strBad), std::string::npos) << bad.warning;
}

// The sheet names the file, but a non-FLAC file yields neither tracks nor a warning.
TEST_F(AlbumFinderTest, AFileThatIsNoFlacHasNoTracks)
{
    std::ofstream(m_folder / "Fake.flac") << "not a FLAC file";
    WriteCue("Fake.cue", Sheet("Fake.flac"));
    const AlbumLookup album = FindAlbumTracks((m_folder / "Fake.flac").string(), {});
    EXPECT_TRUE(album.tracks.empty());
    EXPECT_EQ(album.warning, "");
}

}  // namespace
