// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "cue/CueSheet.h"

// A value made fit for one file or folder name: '/', control characters and
// the characters other systems reject ("\:*?<>|) become '_', and so does a
// name of only dots; a name too long for a file system is cut (on a
// character's boundary).
std::string SafeNameComponent(const std::string& strValue);

// "NN - Title.mp3" for a track of an image; without a title, the image's base
// name and the number stand in for it.
std::string TrackFileName(int nTrack, const CueFields& fields, const std::string& strImageBaseName);

// An output name pattern such as "{artist}/{album}/{track} - {title}".
class CNamePattern
{
public:
    // nullopt, with the reason, for an unknown token or an unclosed brace.
    static std::optional<CNamePattern> Parse(const std::string& strPattern, std::string& strReason);

    // The path (relative, ending in ".mp3") for a source of the given tags and
    // base name. Every value becomes a safe name; an empty one "Unknown ...".
    std::string Expand(const CueFields& fields, const std::string& strBaseName) const;

private:
    // A token's field, fallbacks, form and stand-in, in one row of kTokens.
    struct Token;
    static const Token kTokens[];

    struct Piece
    {
        std::string text;               // literal text, when there is no token
        const Token* pToken = nullptr;  // the token's row
    };
    std::vector<Piece> m_pieces;
};
