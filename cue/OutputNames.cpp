// SPDX-License-Identifier: GPL-3.0-or-later
#include "cue/OutputNames.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Format.h"

namespace {

// Leaves room for " (99).mp3" within the usual 255-byte name limit.
constexpr size_t kMaxComponentBytes = 200;

// Returns an empty string for a missing key, so callers treat a missing field and an empty one the
// same way.
std::string FieldOf(const CueFields& fields, const char* pszKey)
{
    const auto it = fields.find(pszKey);
    return it == fields.end() ? std::string() : it->second;
}

// The number of "3/12" or " 03" in the given printf format; empty without one.
std::string NumberOf(const std::string& strValue, const char* pszFormat)
{
    // Leading spaces are skipped, and the value must then start with a digit. strtol stops at the
    // first non-digit, so "3/12" with "%02ld" gives "03" and " 7" with "%ld" gives "7". "A1" gives
    // an empty string.
    const size_t nFirst = strValue.find_first_not_of(' ');
    if (nFirst == std::string::npos || strValue[nFirst] < '0' || strValue[nFirst] > '9')
        return {};
    return StringFormat(pszFormat, std::strtol(strValue.c_str() + nFirst, nullptr, 10));
}

// The first run of four digits: the year of "2003-05-01" or "May 2003".
std::string YearOf(const std::string& strDate)
{
    // Checks every window of four bytes from the left. "May 2003" matches at index 4, "12345"
    // gives "1234", and a string shorter than four gives an empty result.
    for (size_t i = 0; i + 4 <= strDate.size(); ++i)
        if (std::all_of(strDate.begin() + i, strDate.begin() + i + 4, [](char c) { return c >= '0' && c <= '9'; }))
            return strDate.substr(i, 4);
    return {};
}

// Bytes from 0x80 up pass this test, so the lead and follow bytes of UTF-8 characters are kept
// whole.
bool IsRejected(unsigned char c)
{
    return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
           c == '>' || c == '|';
}

}  // namespace

struct CNamePattern::Token
{
    enum class Form
    {
        Text,
        TwoDigits,  // "03" of "3/12"
        Number,
        Year,
    };
    const char* pszName;
    const char* pszField;          // null: the source's base name
    const char* pszFallbackField;  // taken when the field is empty
    bool bBaseNameFallback;        // the base name when both are empty
    Form form;
    const char* pszUnknown;  // when nothing gives a value

    // Lookup order: no field means the base name; otherwise the field, then the fallback field,
    // then the base name when bBaseNameFallback is set. Only a field's value is shaped by form. An
    // empty result makes Expand use pszUnknown; for example, TRACKNUMBER "x" gives "Unknown
    // Track".
    std::string ValueFor(const CueFields& fields, const std::string& strBaseName) const
    {
        if (!pszField)
            return strBaseName;
        std::string strValue = FieldOf(fields, pszField);
        if (strValue.empty() && pszFallbackField)
            strValue = FieldOf(fields, pszFallbackField);
        if (strValue.empty() && bBaseNameFallback)
            return strBaseName;
        switch (form) {
        case Form::TwoDigits: return NumberOf(strValue, "%02ld");
        case Form::Number: return NumberOf(strValue, "%ld");
        case Form::Year: return YearOf(strValue);
        case Form::Text: break;
        }
        return strValue;
    }
};

const CNamePattern::Token CNamePattern::kTokens[] = {
    {"artist", "ARTIST", nullptr, false, Token::Form::Text, "Unknown Artist"},
    {"albumartist", "ALBUMARTIST", "ARTIST", false, Token::Form::Text, "Unknown Artist"},
    {"album", "ALBUM", nullptr, false, Token::Form::Text, "Unknown Album"},
    {"title", "TITLE", nullptr, true, Token::Form::Text, "Unknown Title"},
    {"track", "TRACKNUMBER", nullptr, false, Token::Form::TwoDigits, "Unknown Track"},
    {"disc", "DISCNUMBER", nullptr, false, Token::Form::Number, "Unknown Disc"},
    {"date", "DATE", nullptr, false, Token::Form::Year, "Unknown Year"},
    {"genre", "GENRE", nullptr, false, Token::Form::Text, "Unknown Genre"},
    {"name", nullptr, nullptr, false, Token::Form::Text, "Unknown Title"},
};

// Replaces characters first, then handles names made only of dots, then cuts the length. Cutting
// last keeps the byte limit true after every other change.
std::string SafeNameComponent(const std::string& strValue)
{
    std::string strName = strValue;
    for (char& c : strName)
        if (IsRejected(static_cast<unsigned char>(c)))
            c = '_';
    // "." and ".." would climb out of the output folder.
    if (!strName.empty() && strName.find_first_not_of('.') == std::string::npos)
        std::replace(strName.begin(), strName.end(), '.', '_');
    // Cuts at 200 bytes, moving back over follow bytes (10xxxxxx) so a UTF-8 character is never
    // split. If a two-byte character takes bytes 199 and 200, strName[200] is a follow byte, so
    // the name keeps 199 bytes.
    if (strName.size() > kMaxComponentBytes) {
        size_t nCut = kMaxComponentBytes;
        while (nCut > 0 && (static_cast<unsigned char>(strName[nCut]) & 0xC0) == 0x80)
            --nCut;
        strName.resize(nCut);
    }
    return strName;
}

// For example, track 3 with no TITLE and base name "Album" becomes "03 - Album 03.mp3". A '/' in a
// title becomes '_'.
std::string TrackFileName(int nTrack, const CueFields& fields, const std::string& strImageBaseName)
{
    std::string strTitle = FieldOf(fields, "TITLE");
    if (strTitle.empty())
        strTitle = StringFormat("%s %02d", strImageBaseName.c_str(), nTrack);
    return SafeNameComponent(StringFormat("%02d - %s", nTrack, strTitle.c_str())) + ".mp3";
}

// Splits the pattern into literal pieces and token pieces. A '}' with no '{' before it stays
// literal, and "{}" is rejected because no row has an empty name. For example, "{artist}/{album}"
// gives a token, "/" and a token.
std::optional<CNamePattern> CNamePattern::Parse(const std::string& strPattern, std::string& strReason)
{
    CNamePattern pattern;
    size_t nPos = 0;
    while (nPos < strPattern.size()) {
        const size_t nOpen = strPattern.find('{', nPos);
        // When nOpen is npos, the substring runs to the end of the pattern, so trailing text
        // becomes the last literal piece.
        if (nOpen != nPos) {
            pattern.m_pieces.push_back({strPattern.substr(nPos, nOpen - nPos), nullptr});
            if (nOpen == std::string::npos)
                break;
        }
        // A second '{' before the '}' ends up inside strToken, which then matches no row and is
        // reported as unknown.
        const size_t nClose = strPattern.find('}', nOpen);
        if (nClose == std::string::npos) {
            strReason = "unclosed '{' in the name pattern";
            return std::nullopt;
        }
        const std::string strToken = strPattern.substr(nOpen + 1, nClose - nOpen - 1);
        const Token* pToken = std::find_if(std::begin(kTokens), std::end(kTokens),
                                           [&strToken](const Token& token) { return strToken == token.pszName; });
        if (pToken == std::end(kTokens)) {
            strReason = StringFormat("unknown token '{%s}' in the name pattern", strToken.c_str());
            return std::nullopt;
        }
        pattern.m_pieces.push_back({{}, pToken});
        nPos = nClose + 1;
    }
    // Only an empty pattern can get here with no pieces, since every pass of the loop adds at
    // least one.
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
        if (!piece.pToken) {
            strPath += piece.text;
            continue;
        }
        // Each value is made safe on its own, so a '/' inside a title cannot add a folder level.
        std::string strValue = piece.pToken->ValueFor(fields, strBaseName);
        if (strValue.empty())
            strValue = piece.pToken->pszUnknown;
        strPath += SafeNameComponent(strValue);
    }
    // Each folder of the result made safe too: no empty, "." or ".." part.
    std::string strSafe;
    size_t nStart = 0;
    // The <= lets the part after the last '/' be read too. Empty parts from a leading or trailing
    // '/' or from "//" are dropped, so "a//b/" becomes "a/b".
    while (nStart <= strPath.size()) {
        size_t nSlash = strPath.find('/', nStart);
        if (nSlash == std::string::npos)
            nSlash = strPath.size();
        const std::string strPart = strPath.substr(nStart, nSlash - nStart);
        if (!strPart.empty())
            strSafe += (strSafe.empty() ? "" : "/") + SafeNameComponent(strPart);
        nStart = nSlash + 1;
    }
    // A pattern of slashes alone, such as "/", leaves nothing, so the file is named after the base
    // name.
    if (strSafe.empty())
        strSafe = SafeNameComponent(strBaseName);
    return strSafe + ".mp3";
}
