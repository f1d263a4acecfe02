// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "batch/ProgressText.h"

namespace {

TEST(ProgressText, PercentagesAreCappedAndFormatted)
{
    // Values over 100 are capped at 100, results are padded to at least six characters, and two
    // decimals are rounded, so 42.126 gives 42.13.
    EXPECT_EQ(FormatPercent(104.7f), "100.00%");
    EXPECT_EQ(FormatPercent(100.2f), "100.00%");
    EXPECT_EQ(FormatPercent(0.0f), " 0.00%");
    EXPECT_EQ(FormatPercent(42.126f), "42.13%");
}

TEST(ProgressText, RemainingTimeIsALinearExtrapolation)
{
    // 10 s at 25% means 40 s in all, leaving 30. At 0% and at or above 100% the result is 0 rather
    // than a division by zero or a negative time.
    EXPECT_EQ(FormatHms(RemainingSeconds(10.0, 25.0f)), "00:00:30");
    EXPECT_DOUBLE_EQ(RemainingSeconds(10.0, 0.0f), 0.0);
    EXPECT_DOUBLE_EQ(RemainingSeconds(10.0, 104.7f), 0.0);
}

TEST(ProgressText, SpeedAndLogFields)
{
    // Speed is the first value over the second, with a zero divisor giving 0. Log numbers are
    // zero-padded to three digits, and wider numbers are kept whole.
    EXPECT_EQ(FormatSpeed(30.0, 2.0), " 15.00x");
    EXPECT_EQ(FormatSpeed(30.0, 0.0), "  0.00x");
    EXPECT_EQ(FormatLogNumber(1), "001");
    EXPECT_EQ(FormatLogNumber(1234), "1234");
    EXPECT_EQ(FormatLogTime(std::time(nullptr)).size(), 8u);
}

}  // namespace
