// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <utility>
#include <vector>

// Fields written as user text frames (TXXX) under their own names: name and
// value, UTF-8.
using UserTextFields = std::vector<std::pair<std::string, std::string>>;
