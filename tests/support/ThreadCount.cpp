// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/ThreadCount.h"

#include <filesystem>

size_t ThreadCount()
{
    size_t nCount = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++nCount;
    return nCount;
}
