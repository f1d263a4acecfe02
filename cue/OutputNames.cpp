// SPDX-License-Identifier: GPL-3.0-or-later
#include "cue/OutputNames.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Format.h"

namespace {

// Leaves room for " (99).mp3" within the usual 255-byte name limit.
constexpr size_t kMaxComponentBytes = 200;

const char* const kTokens[] = {"artist", "albumartist", "album", "title", "track", "disc", "date", "genre", "name"};

std::string FieldOf(const CueFields& fields, const char* pszKey)
{
    const auto it = fields.find(pszKey);
    return it == fields.end() ? std::string() : it->second;
}

// The number of "3/12" or " 03" in the given printf format; empty without one.
std::string NumberOf(const std::string& strValue, const char* pszFormat)
{
    const size_t nFirst = strValue.find_first_not_of(' ');
    if (nFirst == std::string::npos || strValue[nFirst] < '0' || strValue[nFirst] > '9')
        return {};
    return StringFormat(pszFormat, std::strtol(strValue.c_str() + nFirst, nullptr, 10));
}

// The first run of four digits: the year of "2003-05-01" or "May 2003".
std::string YearOf(const std::string& strDate)
{
    for (size_t i = 0; i + 4 <= strDate.size(); ++i)
        if (std::all_of(strDate.begin() + i, strDate.begin() + i + 4, [](char c) { return c >= '0' && c <= '9'; }))
            return strDate.substr(i, 4);
    return {};
}

std::string TokenValue(const std::string& strToken, const CueFields& fields, const std::string& strBaseName)
{
    if (strToken == "artist")
        return FieldOf(fields, "ARTIST");
    if (strToken == "albumartist") {
        const std::string strAlbumArtist = FieldOf(fields, "ALBUMARTIST");
        return strAlbumArtist.empty() ? FieldOf(fields, "ARTIST") : strAlbumArtist;
    }
    if (strToken == "album")
        return FieldOf(fields, "ALBUM");
    if (strToken == "title") {
        const std::string strTitle = FieldOf(fields, "TITLE");
        return strTitle.empty() ? strBaseName : strTitle;
    }
    if (strToken == "track")
        return NumberOf(FieldOf(fields, "TRACKNUMBER"), "%02ld");
    if (strToken == "disc")
        return NumberOf(FieldOf(fields, "DISCNUMBER"), "%ld");
    if (strToken == "date")
        return YearOf(FieldOf(fields, "DATE"));
    if (strToken == "genre")
        return FieldOf(fields, "GENRE");
    return strBaseName;
}

std::string UnknownValue(const std::string& strToken)
{
    if (strToken == "artist" || strToken == "albumartist")
        return "Unknown Artist";
    if (strToken == "album")
        return "Unknown Album";
    if (strToken == "track")
        return "Unknown Track";
    if (strToken == "disc")
        return "Unknown Disc";
    if (strToken == "date")
        return "Unknown Year";
    if (strToken == "genre")
        return "Unknown Genre";
    return "Unknown Title";
}

bool IsRejected(unsigned char c)
{
    return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
           c == '>' || c == '|';
}

}  // namespace

std::string SafeNameComponent(const std::string& strValue)
{
    std::string strName = strValue;
    for (char& c : strName)
        if (IsRejected(static_cast<unsigned char>(c)))
            c = '_';
    // "." and ".." would climb out of the output folder.
    if (!strName.empty() && strName.find_first_not_of('.') == std::string::npos)
        std::replace(strName.begin(), strName.end(), '.', '_');
    if (strName.size() > kMaxComponentBytes) {
        size_t nCut = kMaxComponentBytes;
        while (nCut > 0 && (static_cast<unsigned char>(strName[nCut]) & 0xC0) == 0x80)
            --nCut;
        strName.resize(nCut);
    }
    return strName;
}

std::string TrackFileName(int nTrack, const CueFields& fields, const std::string& strImageBaseName)
{
    std::string strTitle = FieldOf(fields, "TITLE");
    if (strTitle.empty())
        strTitle = StringFormat("%s %02d", strImageBaseName.c_str(), nTrack);
    return SafeNameComponent(StringFormat("%02d - %s", nTrack, strTitle.c_str())) + ".mp3";
}

std::optional<CNamePattern> CNamePattern::Parse(const std::string& strPattern, std::string& strReason)
{
    CNamePattern pattern;
    size_t nPos = 0;
    while (nPos < strPattern.size()) {
        const size_t nOpen = strPattern.find('{', nPos);
        if (nOpen != nPos) {
            pattern.m_pieces.push_back({strPattern.substr(nPos, nOpen - nPos), false});
            if (nOpen == std::string::npos)
                break;
        }
        const size_t nClose = strPattern.find('}', nOpen);
        if (nClose == std::string::npos) {
            strReason = "unclosed '{' in the name pattern";
            return std::nullopt;
        }
        const std::string strToken = strPattern.substr(nOpen + 1, nClose - nOpen - 1);
        if (std::find(std::begin(kTokens), std::end(kTokens), strToken) == std::end(kTokens)) {
            strReason = StringFormat("unknown token '{%s}' in the name pattern", strToken.c_str());
            return std::nullopt;
        }
        pattern.m_pieces.push_back({strToken, true});
        nPos = nClose + 1;
    }
    if (pattern.m_pieces.empty()) {
        strReason = "the name pattern is empty";
        return std::nullopt;
    }
    return pattern;
}

std::string CNamePattern::Expand(const CueFields& fields, const std::string& strBaseName) const
{
    // Values are made safe before they meet the pattern, so only the pattern's own '/' makes folders.
    std::string strPath;
    for (const Piece& piece : m_pieces) {
        if (!piece.token) {
            strPath += piece.text;
            continue;
        }
        std::string strValue = TokenValue(piece.text, fields, strBaseName);
        if (strValue.empty())
            strValue = UnknownValue(piece.text);
        strPath += SafeNameComponent(strValue);
    }
    // Each folder of the result made safe too: no empty, "." or ".." part.
    std::string strSafe;
    size_t nStart = 0;
    while (nStart <= strPath.size()) {
        size_t nSlash = strPath.find('/', nStart);
        if (nSlash == std::string::npos)
            nSlash = strPath.size();
        const std::string strPart = strPath.substr(nStart, nSlash - nStart);
        if (!strPart.empty())
            strSafe += (strSafe.empty() ? "" : "/") + SafeNameComponent(strPart);
        nStart = nSlash + 1;
    }
    if (strSafe.empty())
        strSafe = SafeNameComponent(strBaseName);
    return strSafe + ".mp3";
}
