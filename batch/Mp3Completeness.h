// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <string>

// True when the open MP3 file holds exactly an optional ID3v2 tag followed by
// nAudioBytes of audio that starts with a frame. A tag rewrite that ran out
// of room can leave a cut tag and no frames while reporting success; this is
// what catches it. False with the cause (naming a full disk) otherwise.
bool IsWholeMp3(int fd, uint64_t nAudioBytes, std::string& strReason);
