// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "cli/ThreadBudget.h"

namespace {

TEST(ThreadBudgetTest, FilesAtOnceShareTheBudgetAndNeverExceedIt)
{
    struct Case
    {
        uint32_t nBudget;
        uint32_t nHeld;
        size_t nAlsoStarting;
        uint32_t nExpected;
    };
    const Case cases[] = {
        {2, 0, 0, 2},                              // one file alone: every thread
        {2, 0, 1, 1},                              // two starting together: one each
        {2, 1, 0, 1},                              // the other file holds one
        {8, 0, 2, 2},                              // three starting: 2, then 3 and 3 as below
        {8, 2, 1, 3}, {8, 5, 0, 3}, {8, 8, 0, 1},  // nothing left: one thread, as a file always gets
        {1, 0, 5, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShareThreads(c.nBudget, c.nHeld, c.nAlsoStarting), c.nExpected)
            << c.nBudget << " " << c.nHeld << " " << c.nAlsoStarting;
}

TEST(ThreadBudgetTest, TheLastFileWaitsOnlyWhenThatEndsItSooner)
{
    struct Case
    {
        uint64_t nBusyRemaining;
        uint64_t nFile;
        uint32_t nThreadsNow;
        uint32_t nBudget;
        bool bWait;
    };
    const Case cases[] = {
        {100, 1000, 1, 2, true},   // the other file is nearly done
        {900, 1000, 1, 2, false},  // it still has most of its work
        {0, 1000, 1, 2, true},     // the other file has ended but not yet said so
        {100, 1000, 2, 2, false},  // the whole budget already
        {100, 1000, 4, 8, true},   // part of a bigger budget
        {1000, 100, 1, 2, false},  // a short last file ends before the other anyway
    };
    for (const Case& c : cases)
        EXPECT_EQ(BetterToWaitForBudget(c.nBusyRemaining, c.nFile, c.nThreadsNow, c.nBudget), c.bWait)
            << c.nBusyRemaining << " " << c.nFile << " " << c.nThreadsNow << " " << c.nBudget;
}

// A file of unknown length may run for hours: the last file never waits for it.
TEST(ThreadBudgetTest, TheLongestBusyRemainingIsUnknownWhenAnyLengthIs)
{
    EXPECT_EQ(LongestBusyRemaining({}), std::optional<uint64_t>(0));
    EXPECT_EQ(LongestBusyRemaining({{1000, 900}, {500, 100}}), std::optional<uint64_t>(400));
    EXPECT_EQ(LongestBusyRemaining({{1000, 1200}}), std::optional<uint64_t>(0));  // the length was an estimate
    EXPECT_EQ(LongestBusyRemaining({{1000, 900}, {0, 50}}), std::nullopt);
}

}  // namespace
