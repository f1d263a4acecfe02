// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cue/CueSheet.h"

// A sheet the test expects to read; a failure names the reader's reason.
inline CueSheet Parse(const std::string& strText)
{
    std::string strReason;
    std::optional<CueSheet> sheet = ParseCueSheet(strText, strReason);
    EXPECT_TRUE(sheet) << strReason;
    return sheet.value_or(CueSheet{});
}
