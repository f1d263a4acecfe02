// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What an MP3 file holds, read independently of the encoder with libmpg123
// and from the raw bytes of its first frame.
struct Mp3Facts
{
    bool opened = false;
    long rate = 0;
    int channels = 0;
    std::vector<int> frameBitrates;  // kbit/s of every audio frame, in order
    int64_t samplesPerChannel = 0;   // decoded length, trimmed by the tag's delay and padding
    // The first audio frame, after any ID3v2 tag, is an "Info" or "Xing"
    // tag frame written by LAME, with its frame and byte counts filled in.
    bool infoTagFirst = false;
    uint32_t tagFrames = 0;
    uint32_t tagBytes = 0;
    std::string tagId;  // "Info" (constant bitrate) or "Xing" (variable)
    bool tagHasSeekTable = false;
    int tagQuality = -1;     // LAME writes 100 - 10 x VBR level - quality; the level is 4 under CBR
    int lameVbrMethod = -1;  // the LAME extension's method: 1 constant bitrate, 4 LAME's default VBR
};

Mp3Facts InspectMp3(const std::string& strPath);

// The ID3v2 tag of an MP3 as libmpg123's own ID3v2 reader sees it, with
// the tags the file carries elsewhere, read from its raw bytes.
struct Id3Picture
{
    int type = 0;
    std::string mimeType;
    std::string description;
    std::string data;
};

struct Id3Facts
{
    bool hasId3v2 = false;  // an ID3v2 tag starts the file
    int version = 0;        // 3 for ID3v2.3
    // Text frames by frame id; the strings of a frame with several values
    // are joined with '\n'. UTF-8.
    std::map<std::string, std::string> texts;
    std::map<std::string, std::string> userTexts;  // TXXX by description
    std::vector<std::string> comments;             // COMM texts
    std::vector<Id3Picture> pictures;              // APIC, in file order
    bool hasId3v1 = false;
    bool hasApe = false;
};

Id3Facts InspectId3(const std::string& strPath);
