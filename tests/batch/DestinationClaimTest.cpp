// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>

#include "batch/DestinationClaim.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

TEST(DestinationClaim, CreatesTheFirstFreeNameAndLeavesTakenOnesAlone)
{
    CTempHome home;
    const fs::path dir = home.MakeDir("out");
    std::ofstream(dir / "a.mp3") << "x";
    std::ofstream(dir / "a (2).mp3") << "x";
    // A dangling link is a taken name too: nothing is ever written through it.
    fs::create_symlink(dir / "elsewhere.mp3", dir / "a (3).mp3");

    const DestinationClaim first = ClaimDestination((dir / "a.mp3").string());
    EXPECT_TRUE(first.bClaimed);
    EXPECT_EQ(first.strPath, (dir / "a (4).mp3").string());
    EXPECT_TRUE(fs::is_regular_file(first.strPath));
    EXPECT_EQ(fs::file_size(first.strPath), 0u);
    // The claimed name is taken for the next claim at once.
    EXPECT_EQ(ClaimDestination((dir / "a.mp3").string()).strPath, (dir / "a (5).mp3").string());
    EXPECT_EQ(ClaimDestination((dir / "b.mp3").string()).strPath, (dir / "b.mp3").string());

    EXPECT_EQ(fs::file_size(dir / "a.mp3"), 1u);
    EXPECT_EQ(fs::file_size(dir / "a (2).mp3"), 1u);
    EXPECT_FALSE(fs::exists(dir / "elsewhere.mp3"));
}

TEST(DestinationClaim, AFailureOtherThanATakenNameLeavesTheNameUnclaimed)
{
    CTempHome home;
    const std::string strPath = (home.Path() / "no such folder" / "a.mp3").string();
    const DestinationClaim claim = ClaimDestination(strPath);
    EXPECT_FALSE(claim.bClaimed);
    EXPECT_EQ(claim.strPath, strPath);
}

TEST(DestinationClaim, OnlyADotInTheFileNameStartsTheExtension)
{
    EXPECT_EQ(NumberedPath("/nonexistent.dir/track", 2), "/nonexistent.dir/track (2)");
    EXPECT_EQ(NumberedPath("/nonexistent/x.tar.mp3", 7), "/nonexistent/x.tar (7).mp3");
}

}  // namespace
