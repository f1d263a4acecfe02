// SPDX-License-Identifier: GPL-3.0-or-later
#include "cue/AlbumFinder.h"

#include <FLAC/metadata.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "cue/CueText.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"

namespace fs = std::filesystem;

namespace {

// A cue sheet is text of a few kilobytes; anything far larger is not one.
constexpr uintmax_t kMaxCueBytes = 1 << 20;

// Lower-cases ASCII letters only. Other bytes, including the bytes of UTF-8 letters, pass through
// unchanged, so matching on non-ASCII names stays case-sensitive.
std::string Lower(std::string strText)
{
    for (char& c : strText)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return strText;
}

// A FILE line's name without any folder, Windows' or ours.
std::string BaseName(const std::string& strName)
{
    // Both separators are searched, so a sheet written on Windows with "C:\Rips\Album.wav" yields
    // "Album.wav". A name with no separator is returned whole.
    const size_t nSlash = strName.find_last_of("/\\");
    return nSlash == std::string::npos ? strName : strName.substr(nSlash + 1);
}

// A dot at position 0 is not taken as an extension, so ".wav" keeps its whole name as its stem,
// while "a.b.flac" gives "a.b".
std::string Stem(const std::string& strName)
{
    const size_t nDot = strName.rfind('.');
    return nDot == std::string::npos || nDot == 0 ? strName : strName.substr(0, nDot);
}

// Returns the lower-cased extension with its dot, e.g. "Disc.CUE" gives ".cue". It returns empty
// when there is no dot or the only dot leads the name.
std::string Extension(const std::string& strName)
{
    const size_t nDot = strName.rfind('.');
    return nDot == std::string::npos || nDot == 0 ? std::string() : Lower(strName.substr(nDot));
}

// True when a FILE line means this FLAC file: its name, or a .wav of the
// same base name (rippers write the sheet before the FLAC exists).
bool NamesImage(const std::string& strFileLine, const std::string& strFlacName)
{
    // Both sides are lower-cased first. For example, "C:\Rip\ALBUM.WAV" against "album.flac": the
    // base name "album.wav" has extension ".wav", and both stems are "album", so it matches.
    const std::string strName = Lower(BaseName(strFileLine));
    const std::string strFlac = Lower(strFlacName);
    return strName == strFlac || (Extension(strName) == ".wav" && Stem(strName) == Stem(strFlac));
}

// Vorbis comment entries are length-counted, so exactly length bytes are copied rather than
// reading up to a terminator.
std::string TextOf(const FLAC__StreamMetadata_VorbisComment_Entry& entry)
{
    return std::string(reinterpret_cast<const char*>(entry.entry), entry.length);
}

// Each entry is split at its first '=', so a value may itself contain '='. The name is upper-cased
// (ASCII only), and entries without '=' are skipped.
void ReadComments(const FLAC__StreamMetadata_VorbisComment& block, ImageMetadata& metadata)
{
    for (FLAC__uint32 i = 0; i < block.num_comments; ++i) {
        const std::string strEntry = TextOf(block.comments[i]);
        const size_t nEquals = strEntry.find('=');
        if (nEquals == std::string::npos)
            continue;
        std::string strKey = strEntry.substr(0, nEquals);
        for (char& c : strKey)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        const std::string strValue = strEntry.substr(nEquals + 1);
        if (strKey == "CUESHEET")
            metadata.cuesheetComment = strValue;
        metadata.facts.comments.emplace(strKey, strValue);  // the first value of a name
    }
}

// Builds one span per audio track from the block's sample offsets. Track 1 starts at 0, each span
// ends where the next begins, and the last ends at totalSamples. With starts 0, 1000 and 5000 and
// a total of 9000, this gives [0,1000), [1000,5000) and [5000,9000), tagged "1/3", "2/3" and
// "3/3".
void ReadCuesheetBlock(const FLAC__StreamMetadata_CueSheet& block, ImageMetadata& metadata)
{
    std::vector<std::pair<int, uint64_t>> starts;
    // The last track is the lead-out; data tracks hold no audio of the image.
    for (FLAC__uint32 i = 0; i + 1 < block.num_tracks; ++i) {
        const FLAC__StreamMetadata_CueSheet_Track& track = block.tracks[i];
        // Type 0 is an audio track. Non-audio tracks and tracks without indices are left out and
        // do not count toward the total in TRACKNUMBER.
        if (track.type != 0 || track.num_indices == 0)
            continue;
        // The first index is the fallback, so a track lacking INDEX 01 still gets a start; an
        // INDEX 01, when present, replaces it.
        uint64_t nStart = track.offset + track.indices[0].offset;
        for (FLAC__byte j = 0; j < track.num_indices; ++j)
            if (track.indices[j].number == 1)
                nStart = track.offset + track.indices[j].offset;
        starts.emplace_back(track.number, nStart);
    }
    const uint64_t nTotal = metadata.facts.totalSamples;
    for (size_t i = 0; i < starts.size(); ++i) {
        // A start at or past the end, or not after the previous start, only sets the flag. The
        // spans are still built, but Run discards them and warns instead.
        if (starts[i].second >= nTotal || (i > 0 && starts[i].second <= starts[i - 1].second))
            metadata.blockPastEnd = true;
        // The end is provisional until the next track's start replaces it. Only the last span
        // keeps nTotal.
        TrackSpan span{starts[i].first, i == 0 ? 0 : starts[i].second, nTotal, {}};
        // Empty values make these fields be removed from the track.
        for (const char* pszKey : {"CUESHEET", "TRACKTOTAL", "TOTALTRACKS"})
            span.tags.emplace_back(pszKey, std::string());
        span.tags.emplace_back("TRACKNUMBER", StringFormat("%d/%zu", starts[i].first, starts.size()));
        if (i > 0)
            metadata.blockTracks.back().endSample = starts[i].second;
        metadata.blockTracks.push_back(std::move(span));
    }
}

// Fails with a readable reason. The size is checked before anything is read, so a large file in
// the folder is never loaded.
bool ReadFileBytes(const fs::path& path, std::string& strBytes, std::string& strReason)
{
    std::error_code ec;
    const uintmax_t nSize = fs::file_size(path, ec);
    if (ec) {
        strReason = ec.message();
        return false;
    }
    if (nSize > kMaxCueBytes) {
        strReason = "it is too large for a cue sheet";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    strBytes.assign(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) {
        strReason = "it cannot be read";
        return false;
    }
    return true;
}

// How one sheet turned out for the image.
enum class SheetVerdict
{
    NotOurs,  // it describes other files
    // The sheet's tracks were stored in the lookup.
    Used,
    Split,  // one track per FILE: files already split
    // A warning was stored. Like Split and Used, this ends Run's search.
    Broken,
};

// Where a sheet was found, which decides what it must name.
enum class SheetPlace
{
    Beside,    // any .cue of the folder: only when a FILE line names the image
    Namesake,  // the .cue of the image's base name
    Embedded,  // the image's CUESHEET comment: a single FILE is the image
};

// Holds the image's path, its bare file name and the charset, and fills m_lookup as sheets are
// tried. Run returns m_lookup without clearing its tracks or warning first, so one object serves
// one search.
class CAlbumSearch
{
public:
    CAlbumSearch(const std::string& strFlacPath, const std::string& strCharset)
        : m_path(strFlacPath), m_strName(m_path.filename().string()), m_strCharset(strCharset)
    {
    }

    // If STREAMINFO was unusable, only the facts are returned and the image converts whole.
    // Otherwise the sources are tried in order, and the first one that gives anything other than
    // NotOurs ends the search, even if it only warns or finds the files already split.
    AlbumLookup Run(const ImageMetadata& metadata)
    {
        m_lookup.facts = metadata.facts;
        if (!metadata.readable)
            return m_lookup;
        const std::string strStem = Lower(m_path.stem().string());
        const std::vector<fs::path> cues = CuesBeside();
        // The test selects cues by stem: the Beside pass skips the namesake, and the Namesake pass
        // takes only it. For "Album.flac" with "album.cue" and "disc.cue", disc.cue is tried first
        // as Beside, then album.cue as Namesake.
        for (const SheetPlace place : {SheetPlace::Beside, SheetPlace::Namesake})
            for (const fs::path& cue : cues)
                if ((Lower(cue.stem().string()) == strStem) == (place == SheetPlace::Namesake) &&
                    TrySheetFile(cue, place) != SheetVerdict::NotOurs)
                    return m_lookup;
        // A non-empty CUESHEET comment ends the search whatever it yields, so the CUESHEET block
        // is then never used.
        if (!metadata.cuesheetComment.empty()) {
            TrySheetText(metadata.cuesheetComment, "the CUESHEET comment of " + m_path.string(), SheetPlace::Embedded);
            return m_lookup;
        }
        // A block of one track would only cut the image whole, so at least two tracks are needed.
        if (metadata.blockPastEnd)
            Warn("the CUESHEET block of " + m_path.string(), "a track starts past the end or out of order");
        else if (metadata.blockTracks.size() > 1)
            m_lookup.tracks = metadata.blockTracks;
        return m_lookup;
    }

private:
    // Any error while listing stops the listing quietly and keeps what was gathered. Entries whose
    // type cannot be read count as not regular. The list is sorted because directory order is
    // unspecified.
    std::vector<fs::path> CuesBeside() const
    {
        std::vector<fs::path> cues;
        std::error_code ec;
        for (fs::directory_iterator it(m_path.parent_path(), ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            std::error_code ecType;
            if (Extension(it->path().filename().string()) == ".cue" && it->is_regular_file(ecType))
                cues.push_back(it->path());
        }
        std::sort(cues.begin(), cues.end());
        return cues;
    }

    // An unreadable cue beside the image may not concern it, so only the namesake warns.
    SheetVerdict TrySheetFile(const fs::path& cue, SheetPlace place)
    {
        std::string strBytes;
        std::string strReason;
        if (!ReadFileBytes(cue, strBytes, strReason))
            return place == SheetPlace::Namesake ? Warn(cue.string(), strReason) : SheetVerdict::NotOurs;
        return TrySheetText(strBytes, cue.string(), place);
    }

    // The FILE names are checked before the full parse, so a Beside sheet that does not name the
    // image is dropped silently even if it is malformed. A text that cannot be converted to UTF-8
    // is likewise silent only for Beside.
    SheetVerdict TrySheetText(const std::string& strBytes, const std::string& strWhat, SheetPlace place)
    {
        std::string strReason;
        const std::optional<std::string> text = CueTextToUtf8(strBytes, m_strCharset, strReason);
        if (!text)
            return place == SheetPlace::Beside ? SheetVerdict::NotOurs : Warn(strWhat, strReason);
        const std::vector<std::string> names = CueFileNames(*text);
        const bool bNamesImage = std::any_of(
            names.begin(), names.end(), [&](const std::string& strFile) { return NamesImage(strFile, m_strName); });
        if (!bNamesImage && place == SheetPlace::Beside)
            return SheetVerdict::NotOurs;
        const std::optional<CueSheet> sheet = ParseCueSheet(*text, strReason);
        if (!sheet)
            return Warn(strWhat, strReason);
        const CueFile* pFile = nullptr;
        // If several FILE lines name the image, the last one is used.
        for (const CueFile& file : sheet->files)
            if (NamesImage(file.name, m_strName))
                pFile = &file;
        // A sheet inside the image may name the file it was ripped to first.
        if (!pFile && place == SheetPlace::Embedded && sheet->files.size() == 1)
            pFile = &sheet->files.front();
        if (!pFile) {
            // An empty result means every named file exists in the image's folder. For example, a
            // sheet naming "a.flac" and "b.flac" with b.flac absent gives "it names b.flac, which
            // is missing".
            const std::string strMissing = FirstMissingFile(*sheet);
            if (strMissing.empty() && place == SheetPlace::Namesake)
                return SheetVerdict::NotOurs;  // it describes other files, and they are there
            return Warn(strWhat, strMissing.empty()
                                     ? "none of its FILE lines names this file"
                                     : StringFormat("it names %s, which is missing", strMissing.c_str()));
        }
        // For example, twelve FILE lines of one TRACK each describe files already split. This
        // gives no tracks and no warning.
        if (std::all_of(sheet->files.begin(), sheet->files.end(),
                        [](const CueFile& file) { return file.tracks.size() == 1; }))
            return SheetVerdict::Split;
        // Run has already copied the sample rate, length and comments into m_lookup.facts.
        std::optional<std::vector<TrackSpan>> tracks = SplitImage(*sheet, *pFile, m_lookup.facts, strReason);
        if (!tracks)
            return Warn(strWhat, strReason);
        m_lookup.tracks = std::move(*tracks);
        return SheetVerdict::Used;
    }

    // Names are looked up by base name in the image's folder. An error from exists counts as
    // missing.
    std::string FirstMissingFile(const CueSheet& sheet) const
    {
        for (const CueFile& file : sheet.files) {
            std::error_code ec;
            if (!fs::exists(m_path.parent_path() / BaseName(file.name), ec))
                return BaseName(file.name);
        }
        return {};
    }

    // Overwrites any earlier warning and returns Broken, so callers can return its result
    // directly.
    SheetVerdict Warn(const std::string& strWhat, const std::string& strReason)
    {
        m_lookup.warning = StringFormat("Cue sheet %s not used: %s. %s converts whole.", strWhat.c_str(),
                                        strReason.c_str(), m_path.c_str());
        return SheetVerdict::Broken;
    }

    fs::path m_path;
    std::string m_strName;
    std::string m_strCharset;
    AlbumLookup m_lookup;
};

}  // namespace

// Opens the file read-only and walks its metadata blocks. Only STREAMINFO, VORBIS_COMMENT and
// CUESHEET blocks are fetched. On any early failure the result stays unreadable, which means the
// image converts whole.
ImageMetadata ReadImageMetadata(const std::string& strFlacPath)
{
    ImageMetadata metadata;
    // Opening a FIFO or a device would block or read forever; the probe reports such a file.
    if (!IsRegularFile(strFlacPath))
        return metadata;
    // The deleter frees the iterator on every return path.
    const std::unique_ptr<FLAC__Metadata_SimpleIterator, void (*)(FLAC__Metadata_SimpleIterator*)> iterator(
        FLAC__metadata_simple_iterator_new(), FLAC__metadata_simple_iterator_delete);
    if (!iterator || !FLAC__metadata_simple_iterator_init(iterator.get(), strFlacPath.c_str(), true, false))
        return metadata;
    // The CUESHEET block is kept until the walk ends. A later one replaces and frees an earlier
    // one.
    std::unique_ptr<FLAC__StreamMetadata, void (*)(FLAC__StreamMetadata*)> pCuesheet(nullptr,
                                                                                     FLAC__metadata_object_delete);
    do {
        const FLAC__MetadataType nType = FLAC__metadata_simple_iterator_get_block_type(iterator.get());
        // In a do-while loop, continue jumps to the condition, so skipped blocks still advance the
        // iterator.
        if (nType != FLAC__METADATA_TYPE_STREAMINFO && nType != FLAC__METADATA_TYPE_VORBIS_COMMENT &&
            nType != FLAC__METADATA_TYPE_CUESHEET)
            continue;
        std::unique_ptr<FLAC__StreamMetadata, void (*)(FLAC__StreamMetadata*)> pBlock(
            FLAC__metadata_simple_iterator_get_block(iterator.get()), FLAC__metadata_object_delete);
        if (!pBlock)
            continue;
        if (nType == FLAC__METADATA_TYPE_STREAMINFO) {
            metadata.facts.sampleRate = pBlock->data.stream_info.sample_rate;
            metadata.facts.totalSamples = pBlock->data.stream_info.total_samples;
            // A total of 0 in STREAMINFO means the length is unknown, so such an image is treated
            // as unreadable and is not split.
            metadata.readable = metadata.facts.sampleRate > 0 && metadata.facts.totalSamples > 0;
        } else if (nType == FLAC__METADATA_TYPE_VORBIS_COMMENT) {
            ReadComments(pBlock->data.vorbis_comment, metadata);
        } else {
            pCuesheet = std::move(pBlock);
        }
    } while (FLAC__metadata_simple_iterator_next(iterator.get()));
    // The block's offsets are checked against the length, known only after STREAMINFO.
    if (pCuesheet && metadata.readable)
        ReadCuesheetBlock(pCuesheet->data.cue_sheet, metadata);
    return metadata;
}

AlbumLookup FindAlbumTracks(const std::string& strFlacPath, const std::string& strCharset)
{
    CAlbumSearch search(strFlacPath, strCharset);
    return search.Run(ReadImageMetadata(strFlacPath));
}
