// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

#include "tags/TagContent.h"

// Puts the content into the MP3 as its only tag: one ID3v2.3 tag in front of
// the first audio frame (text in Latin-1, UTF-16 where Latin-1 cannot hold
// it), no ID3v1 or APE tag. False, with the reason, when it cannot be written.
bool WriteMp3Tag(const std::string& strPath, const TagContent& content, std::string& strReason);

// Sets user text frames in the MP3's ID3v2 tag (made when it has none),
// replacing frames of the same names and keeping every other frame.
bool SetMp3UserTextFrames(const std::string& strPath, const UserTextFields& fields, std::string& strReason);
