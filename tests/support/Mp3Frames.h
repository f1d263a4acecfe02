// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// An MP3 file walked frame by frame from its raw bytes, independently of
// the encoder, with the Info/LAME tag of its first frame as stored and the
// figures that tag should state, computed from the frames themselves.
struct Mp3FrameWalk
{
    bool whole = false;            // after any ID3v2 tag, the file is whole Layer III frames and nothing else
    size_t audioStart = 0;         // the first frame's offset in the file
    std::vector<uint32_t> frames;  // sizes of every frame, the tag frame first
    uint32_t frameSamples = 0;     // per channel

    bool hasTag = false;  // an "Info" or "Xing" frame with a LAME extension
    uint32_t tagFrames = 0;
    uint32_t tagBytes = 0;
    std::array<uint8_t, 100> toc{};
    uint32_t delay = 0;
    uint32_t padding = 0;
    uint32_t peak = 0;       // fixed point, 23 fraction bits
    uint16_t radioGain = 0;  // name, originator, sign bit and tenths of a dB
    uint32_t musicLength = 0;
    uint16_t musicCrc = 0;
    uint16_t tagCrc = 0;

    // From the frames: CRC-16 (ARC) of the audio frames and of the tag frame
    // up to its CRC field.
    uint16_t computedMusicCrc = 0;
    uint16_t computedTagCrc = 0;
};

Mp3FrameWalk WalkMp3Frames(const std::string& strPath);
