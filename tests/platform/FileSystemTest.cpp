// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <system_error>

#include "platform/FileSystem.h"
#include "platform/Format.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as text through a stream iterator; a file that cannot be opened gives an
// empty string, so a missing file never equals expected content.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FileSystem, RenameNeverReplacesAnExistingFile)
{
    // The process id in the folder name keeps concurrent runs apart, and remove_all at the end
    // deletes the folder with everything in it.
    const fs::path dir = fs::temp_directory_path() / StringFormat("kestrune-fs-%d", ::getpid());
    fs::create_directories(dir);
    std::ofstream(dir / "a.flac") << "A";
    std::ofstream(dir / "b.flac") << "B";

    EXPECT_FALSE(RenameNoReplace((dir / "a.flac").string(), (dir / "b.flac").string()));
    EXPECT_EQ(ReadAll(dir / "b.flac"), "B");
    EXPECT_EQ(ReadAll(dir / "a.flac"), "A");

    // The backslash is an ordinary file-name character in these paths, so the target is one file
    // in the same folder, not a subfolder.
    EXPECT_TRUE(RenameNoReplace((dir / "a.flac").string(), (dir / "c\\d.flac").string()));
    EXPECT_FALSE(PathExists((dir / "a.flac").string()));
    EXPECT_EQ(ReadAll(dir / "c\\d.flac"), "A");
    EXPECT_TRUE(IsDirectory(dir.string()));
    fs::remove_all(dir);
}

TEST(Format, PrintsLikePrintf)
{
    // "%5.2lf" pads 3.14159 to width five as " 3.14", and "%%" writes a single percent sign.
    EXPECT_EQ(StringFormat("%5.2lf%%", 3.14159), " 3.14%");
    EXPECT_EQ(StringFormat("Converting %d/%d", 1, 3), "Converting 1/3");
    EXPECT_EQ(StringFormat("%s", ""), "");
    // A 5000-character result checks that output longer than a small fixed buffer is kept whole.
    EXPECT_EQ(StringFormat("%s", std::string(5000, 'x').c_str()).size(), 5000u);
}

TEST(Format, ResourceFailuresAreNamedInWords)
{
    EXPECT_EQ(ResourceFailureCause(std::bad_alloc()), "Cannot allocate memory");
    EXPECT_EQ(ResourceFailureCause(std::system_error(EAGAIN, std::generic_category())),
              "Resource temporarily unavailable");
    // An exception that is not a resource failure gives an empty cause.
    EXPECT_EQ(ResourceFailureCause(std::runtime_error("internal")), "");
}

}  // namespace
