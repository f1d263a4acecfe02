// SPDX-License-Identifier: GPL-3.0-or-later
// kestrune-batch's command line: the input is the arguments, separated by
// NUL bytes as the kernel hands them over.
#include <string>
#include <vector>

#include "cli/CliOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    std::vector<std::string> args(1);
    for (size_t i = 0; i < nSize; ++i) {
        if (pData[i] == '\0')
            args.emplace_back();
        else
            args.back() += static_cast<char>(pData[i]);
    }
    ParseCommandLine(args);
    return 0;
}
