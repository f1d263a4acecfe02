// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>

#include "batch/DestinationClaim.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

TEST(DestinationClaim, TheFirstFreeNameSkipsTakenOnesAndReservesNothing)
{
    CTempHome home;
    const fs::path dir = home.MakeDir("out");
    std::ofstream(dir / "a.mp3") << "x";
    std::ofstream(dir / "a (2).mp3") << "x";
    // A dangling link is a taken name too: nothing is ever written through it.
    fs::create_symlink(dir / "elsewhere.mp3", dir / "a (3).mp3");

    // Number 1 means the plain name and n ≥ 2 means "name (n)". a.mp3, a (2).mp3 and the link a
    // (3).mp3 are taken, so the answer is 4. The same answer a second time shows that asking
    // claims nothing.
    EXPECT_EQ(FirstFreeNumber((dir / "a.mp3").string()), 4);
    EXPECT_EQ(FirstFreeNumber((dir / "a.mp3").string()), 4);
    EXPECT_EQ(FirstFreeNumber((dir / "b.mp3").string()), 1);
    // Neither the free name is created nor the dangling link followed.
    EXPECT_FALSE(fs::exists(dir / "a (4).mp3"));
    EXPECT_FALSE(fs::exists(dir / "elsewhere.mp3"));
}

TEST(DestinationClaim, OnlyADotInTheFileNameStartsTheExtension)
{
    // The dot in the folder name does not count, and only the last dot of the file name starts the
    // extension. Number 1 leaves the path unchanged.
    EXPECT_EQ(NumberedPath("/nonexistent.dir/track", 2), "/nonexistent.dir/track (2)");
    EXPECT_EQ(NumberedPath("/nonexistent/x.tar.mp3", 7), "/nonexistent/x.tar (7).mp3");
    EXPECT_EQ(PathWithNumber("/nonexistent/x.mp3", 1), "/nonexistent/x.mp3");
    EXPECT_EQ(PathWithNumber("/nonexistent/x.mp3", 3), "/nonexistent/x (3).mp3");
}

}  // namespace
