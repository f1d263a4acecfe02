// SPDX-License-Identifier: GPL-3.0-or-later
// The FLAC probe on arbitrary file bytes: the file list's reader of every
// file the user adds.
#include "filelist/FileProbe.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const std::string s_strPath = FuzzHome() + "/input.flac";
    WriteInputFile(s_strPath, pData, nSize);
    ProbePath(s_strPath);
    return 0;
}
