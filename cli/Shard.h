// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <string>

// The shard of a file, the same on every machine and in every run: the
// 64-bit FNV-1a hash of its relative path's UTF-8 bytes, modulo nCount, plus
// one (1..nCount).
int ShardOf(const std::string& strRelativePath, int nCount);
