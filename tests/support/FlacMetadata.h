// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Metadata added to a FLAC fixture with libFLAC's metadata interface.
struct FlacPictureFixture
{
    uint32_t type = 3;  // 3 front cover, 4 back cover, ...
    std::string mimeType = "image/jpeg";
    std::string description;
    std::string data;
};

struct FlacMetadataFixture
{
    std::vector<std::string> comments;  // "NAME=value", UTF-8, in order
    std::vector<FlacPictureFixture> pictures;
};

// Appends the comments to the file's Vorbis comment block (made when there is
// none) and adds one PICTURE block per picture. False when libFLAC refuses.
bool AddFlacMetadata(const std::string& strPath, const FlacMetadataFixture& metadata);

// nBytes of picture-like data that differ from run to run of nSeed only.
std::string MakePictureBytes(size_t nBytes, uint32_t nSeed);
