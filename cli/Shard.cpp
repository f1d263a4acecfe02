// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Shard.h"

int ShardOf(const std::string& strRelativePath, int nCount)
{
    // The 64-bit FNV-1a offset basis. Each byte is XORed in and then multiplied by the FNV prime.
    uint64_t nHash = 14695981039346656037ull;
    for (const unsigned char c : strRelativePath)
        nHash = (nHash ^ c) * 1099511628211ull;
    // The remainder is 0..nCount-1, and adding 1 gives 1..nCount. nCount must be positive.
    return static_cast<int>(nHash % static_cast<uint64_t>(nCount)) + 1;
}
