// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

#include "platform/MessageBox.h"
#include "tests/support/TempHome.h"

const std::string& FuzzHome()
{
    // Static, so every input in one fuzzing run shares the same folder. The path string is cached
    // so the returned reference stays valid.
    static const CTempHome s_home;
    static const std::string s_strPath = s_home.Path().string();
    return s_strPath;
}

void WriteInputFile(const std::string& strPath, const uint8_t* pData, size_t nSize)
{
    // "wb" truncates the file, so a shorter input leaves no bytes of the one before it.
    std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (!pFile)
        std::abort();  // the harness itself is broken, not the reader
    // An empty input skips fwrite and leaves an empty file.
    if (nSize > 0 && std::fwrite(pData, 1, nSize, pFile) != nSize)
        std::abort();
    std::fclose(pFile);
}

void AnswerMessageBoxesWithOk()
{
    // The answer is IDOK whatever the text, caption or flags.
    SetMessageBoxHandler([](const std::string&, const std::string&, unsigned) { return IDOK; });
}
