// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <iterator>

#include "cli/TerminalLog.h"
#include "engine/ConvRunState.h"

namespace {

// The progress line needs a terminal whose TERM is not "dumb", and an unset TERM still counts.
// Colour also needs NO_COLOR to be unset or empty.
TEST(TerminalLog, ColourAndProgressFollowTheTerminalAndTheEnvironment)
{
    const struct
    {
        bool bIsTerminal;
        const char* pszTerm;
        const char* pszNoColor;
        bool bProgressLine;
        bool bColour;
    } kCases[] = {
        {true, "xterm-256color", nullptr, true, true},
        {true, nullptr, nullptr, true, true},
        {true, "xterm", "", true, true},  // an empty NO_COLOR does not count
        {true, "xterm", "1", true, false},
        {true, "dumb", nullptr, false, false},
        {false, "xterm", nullptr, false, false},
    };
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const auto& c = kCases[i];
        const TerminalStyle style = TerminalStyleFor(c.bIsTerminal, c.pszTerm, c.pszNoColor);
        EXPECT_EQ(style.progressLine, c.bProgressLine) << "case " << i;
        EXPECT_EQ(style.colour, c.bColour) << "case " << i;
    }
}

TEST(TerminalLog, AFailedWriteIsKeptWithItsCause)
{
    // Writes to /dev/full fail with ENOSPC, so every line printed here fails.
    std::FILE* pFull = std::fopen("/dev/full", "w");
    ASSERT_NE(pFull, nullptr);
    CTerminalLog full(pFull, {});
    full.PrintLine("a line", LOG_INFO);
    full.PrintLine("another", LOG_INFO);
    // The failure's errno is kept and read afterwards, and it is still there after the second line
    // also fails.
    EXPECT_EQ(full.WriteError(), ENOSPC);
    std::fclose(pFull);

    std::FILE* pFile = std::tmpfile();
    ASSERT_NE(pFile, nullptr);
    CTerminalLog good(pFile, {true, false});
    good.PrintLine("a line", LOG_ERROR);
    good.ShowProgress("progress");
    good.ClearProgress();
    // Zero after an error line and a progress line that was shown and then cleared means that none
    // of these writes failed.
    EXPECT_EQ(good.WriteError(), 0);
    std::fclose(pFile);
}

}  // namespace
