// SPDX-License-Identifier: GPL-3.0-or-later
#include "cue/CueSheet.h"

#include <algorithm>
#include <cctype>

#include "platform/Format.h"

namespace {

constexpr int kFramesPerSecond = 75;

std::string Upper(std::string strText)
{
    std::transform(strText.begin(), strText.end(), strText.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return strText;
}

// A line taken apart word by word; a quoted value is one word.
class CLineReader
{
public:
    explicit CLineReader(const std::string& strLine) : m_strLine(strLine) {}

    std::string Word()
    {
        SkipSpace();
        const size_t nStart = m_nPos;
        while (m_nPos < m_strLine.size() && !IsSpace(m_strLine[m_nPos]))
            ++m_nPos;
        return m_strLine.substr(nStart, m_nPos - nStart);
    }

    // A quoted value, or else the rest of the line; a FILE line's bare name
    // leaves out its last word, the file type.
    std::string Value(bool bDropLastWord)
    {
        SkipSpace();
        if (m_nPos < m_strLine.size() && m_strLine[m_nPos] == '"') {
            const size_t nClose = m_strLine.find('"', m_nPos + 1);
            const size_t nEnd = nClose == std::string::npos ? m_strLine.size() : nClose;
            std::string strValue = m_strLine.substr(m_nPos + 1, nEnd - m_nPos - 1);
            m_nPos = std::min(nEnd + 1, m_strLine.size());
            return strValue;
        }
        std::string strRest = Trimmed(m_strLine.substr(m_nPos));
        m_nPos = m_strLine.size();
        if (bDropLastWord) {
            const size_t nSpace = strRest.find_last_of(" \t");
            if (nSpace != std::string::npos)
                strRest = Trimmed(strRest.substr(0, nSpace));
        }
        return strRest;
    }

private:
    static bool IsSpace(char c) { return c == ' ' || c == '\t'; }
    static std::string Trimmed(const std::string& strText)
    {
        const size_t nFirst = strText.find_first_not_of(" \t");
        if (nFirst == std::string::npos)
            return {};
        return strText.substr(nFirst, strText.find_last_not_of(" \t") - nFirst + 1);
    }
    void SkipSpace()
    {
        while (m_nPos < m_strLine.size() && IsSpace(m_strLine[m_nPos]))
            ++m_nPos;
    }

    const std::string& m_strLine;
    size_t m_nPos = 0;
};

// "mm:ss:ff"; minutes may run past 99 on long images.
std::optional<CueFrames> ParseTime(const std::string& strTime)
{
    long long nParts[3] = {0, 0, 0};
    size_t nPart = 0;
    size_t nDigits = 0;
    for (const char c : strTime) {
        if (c == ':') {
            if (nDigits == 0 || ++nPart > 2)
                return std::nullopt;
            nDigits = 0;
        } else if (c >= '0' && c <= '9') {
            if (++nDigits > 7)
                return std::nullopt;
            nParts[nPart] = nParts[nPart] * 10 + (c - '0');
        } else {
            return std::nullopt;
        }
    }
    if (nPart != 2 || nDigits == 0 || nParts[1] >= 60 || nParts[2] >= kFramesPerSecond)
        return std::nullopt;
    return (nParts[0] * 60 + nParts[1]) * kFramesPerSecond + nParts[2];
}

// Where the reader stands while it reads the lines.
struct ParseState
{
    CueSheet sheet;
    std::optional<CueTrack> track;  // read, its INDEX 01 not yet
    bool bTrackPlaced = false;      // the current track's INDEX 01 was seen
    size_t nPlacedFile = 0;         // the FILE it went into; a later FILE line may follow
    std::vector<int> numbers;       // every TRACK number, for the count check

    CueFields& Fields() { return track ? track->fields : sheet.fields; }
    CueFields& PlacedFields() { return sheet.files[nPlacedFile].tracks.back().fields; }
};

// The REM lines that carry tags; others (REPLAYGAIN_* among them) say nothing here.
bool IsKeptRemark(const std::string& strKey)
{
    return strKey == "GENRE" || strKey == "DATE" || strKey == "DISCNUMBER" || strKey == "COMMENT";
}

bool ReadLine(const std::string& strLine, ParseState& state, std::string& strReason)
{
    CLineReader reader(strLine);
    const std::string strCommand = Upper(reader.Word());
    const auto setField = [&](const std::string& strKey, const std::string& strValue) {
        // After INDEX 01 the track lives in its file; fields may still follow.
        if (!state.track && state.bTrackPlaced)
            state.PlacedFields()[strKey] = strValue;
        else
            state.Fields()[strKey] = strValue;
    };
    if (strCommand == "FILE") {
        state.sheet.files.push_back({reader.Value(true), {}});
    } else if (strCommand == "TRACK") {
        if (state.sheet.files.empty()) {
            strReason = "TRACK before any FILE";
            return false;
        }
        if (state.track) {
            strReason = StringFormat("track %d has no INDEX 01", state.track->number);
            return false;
        }
        const std::string strNumber = reader.Word();
        char* pEnd = nullptr;
        const long nNumber = std::strtol(strNumber.c_str(), &pEnd, 10);
        if (strNumber.empty() || *pEnd != '\0' || nNumber < 1 || nNumber > 99) {
            strReason = StringFormat("bad track number \"%s\"", strNumber.c_str());
            return false;
        }
        state.track = CueTrack{static_cast<int>(nNumber), 0, {}};
        state.bTrackPlaced = false;
        state.numbers.push_back(static_cast<int>(nNumber));
    } else if (strCommand == "INDEX") {
        const std::string strIndex = reader.Word();
        const std::string strTime = reader.Word();
        const std::optional<CueFrames> time = ParseTime(strTime);
        if (!time) {
            strReason = StringFormat("bad time \"%s\"", strTime.c_str());
            return false;
        }
        if (!state.track && !state.bTrackPlaced) {
            strReason = "INDEX outside a track";
            return false;
        }
        if (strIndex == "01" || strIndex == "1") {
            if (!state.track) {
                strReason = "a second INDEX 01 in one track";
                return false;
            }
            // The track belongs to the FILE its INDEX 01 lies in.
            CueFile& file = state.sheet.files.back();
            if (!file.tracks.empty() && *time <= file.tracks.back().start) {
                strReason = StringFormat("the times of tracks %d and %d are out of order", file.tracks.back().number,
                                         state.track->number);
                return false;
            }
            state.track->start = *time;
            file.tracks.push_back(std::move(*state.track));
            state.track.reset();
            state.bTrackPlaced = true;
            state.nPlacedFile = state.sheet.files.size() - 1;
        }
        // INDEX 00 ends the previous track's audio no earlier than INDEX 01
        // does, and higher indexes mark points inside a track: neither cuts.
    } else if (strCommand == "TITLE" || strCommand == "PERFORMER" || strCommand == "SONGWRITER" ||
               strCommand == "ISRC" || strCommand == "CATALOG") {
        setField(strCommand, reader.Value(false));
    } else if (strCommand == "REM") {
        const std::string strKey = Upper(reader.Word());
        if (IsKeptRemark(strKey))
            setField(strKey, reader.Value(false));
    }
    // FLAGS, PREGAP, POSTGAP, CDTEXTFILE and unknown commands are left alone.
    return true;
}

// Hands each line, without its CR or LF, to fnLine until it returns false.
template <class Function>
bool ForEachLine(const std::string& strText, Function fnLine)
{
    size_t nStart = 0;
    while (nStart <= strText.size()) {
        size_t nEnd = strText.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = strText.size();
        std::string strLine = strText.substr(nStart, nEnd - nStart);
        if (!strLine.empty() && strLine.back() == '\r')
            strLine.pop_back();
        if (!fnLine(strLine))
            return false;
        nStart = nEnd + 1;
    }
    return true;
}

}  // namespace

size_t CueSheet::TrackCount() const
{
    size_t nCount = 0;
    for (const CueFile& file : files)
        nCount += file.tracks.size();
    return nCount;
}

std::vector<std::string> CueFileNames(const std::string& strText)
{
    std::vector<std::string> names;
    ForEachLine(strText, [&](const std::string& strLine) {
        CLineReader reader(strLine);
        if (Upper(reader.Word()) == "FILE")
            names.push_back(reader.Value(true));
        return true;
    });
    return names;
}

std::optional<CueSheet> ParseCueSheet(const std::string& strText, std::string& strReason)
{
    ParseState state;
    int nLine = 0;
    const bool bRead = ForEachLine(strText, [&](const std::string& strLine) {
        ++nLine;
        return ReadLine(strLine, state, strReason);
    });
    if (!bRead) {
        strReason = StringFormat("line %d: %s", nLine, strReason.c_str());
        return std::nullopt;
    }
    if (state.track) {
        strReason = StringFormat("track %d has no INDEX 01", state.track->number);
        return std::nullopt;
    }
    if (state.sheet.TrackCount() == 0) {
        strReason = "it holds no tracks";
        return std::nullopt;
    }
    std::vector<int> numbers = state.numbers;
    std::sort(numbers.begin(), numbers.end());
    if (std::adjacent_find(numbers.begin(), numbers.end()) != numbers.end()) {
        strReason = "a track number appears twice";
        return std::nullopt;
    }
    // Files named but holding no track (a data track's file, say) say nothing.
    std::erase_if(state.sheet.files, [](const CueFile& file) { return file.tracks.empty(); });
    return std::move(state.sheet);
}
