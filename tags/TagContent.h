// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <vector>

#include <taglib/tbytevector.h>
#include <taglib/tpropertymap.h>
#include <taglib/tstring.h>

#include "tags/UserTextFields.h"

// A cover or other picture carried from one file to another.
struct TagPicture
{
    int type = 0;  // the picture type shared by FLAC and ID3v2: 3 front cover, 4 back cover, ...
    TagLib::String mimeType;
    TagLib::String description;
    TagLib::ByteVector data;
};

// What a converted file takes over from its source: fields under their
// standard property names, and pictures in the order they are written; and
// what the conversion adds of its own (the loudness values).
struct TagContent
{
    TagLib::PropertyMap fields;
    std::vector<TagPicture> pictures;
    UserTextFields userTexts;

    bool IsEmpty() const { return fields.isEmpty() && pictures.empty() && userTexts.empty(); }
};
