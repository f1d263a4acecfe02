// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "cli/SourceTree.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

TEST(SourceTree, FlacExtensionInAnyCase)
{
    for (const char* pszName : {"a.flac", "a.FLAC", "a.FlAc", ".flac", "x.y.flac"})
        EXPECT_TRUE(HasFlacExtension(pszName)) << pszName;
    for (const char* pszName : {"a.flac.mp3", "a.fla", "flac", "a_flac", "a.flacx", ""})
        EXPECT_FALSE(HasFlacExtension(pszName)) << pszName;
}

TEST(SourceTree, FoldersAreMirroredInPathOrderAndNamedFilesGoStraightIntoTheOutput)
{
    CTempHome home;
    const fs::path lib = home.MakeDir("lib");
    fs::create_directories(lib / "A" / "B");
    fs::create_directories(lib / "C");
    for (const fs::path& file : {lib / "A" / "B" / "x.flac", lib / "A" / "x.FLAC", lib / "A.flac",
                                 lib / "C" / "notes.txt", lib / "C" / "cover.jpg", home.Path() / "named.wav"})
        std::ofstream(file) << "data";
    fs::create_directory_symlink(lib / "A", lib / "C" / "linked folder");
    fs::create_symlink(lib / "A" / "B" / "x.flac", lib / "C" / "linked.flac");

    std::vector<std::string> reports;
    const std::vector<SourceFile> sources =
        CollectSources({(home.Path() / "named.wav").string(), lib.string() + "/"}, "/out/",
                       [&](const std::string& strFolder, const std::string&) { reports.push_back(strFolder); });
    struct Expected
    {
        fs::path path;
        std::string strDestination;
        bool bNamed;
    };
    const Expected expected[] = {
        {home.Path() / "named.wav", "/out/named.mp3", true},     {lib / "A" / "B" / "x.flac", "/out/A/B/x.mp3", false},
        {lib / "A" / "x.FLAC", "/out/A/x.mp3", false},           {lib / "A.flac", "/out/A.mp3", false},
        {lib / "C" / "linked.flac", "/out/C/linked.mp3", false},
    };
    ASSERT_EQ(sources.size(), std::size(expected));
    for (size_t i = 0; i < sources.size(); ++i) {
        EXPECT_EQ(fs::path(sources[i].path).lexically_normal(), expected[i].path.lexically_normal());
        EXPECT_EQ(sources[i].destination, expected[i].strDestination);
        EXPECT_EQ(sources[i].named, expected[i].bNamed);
    }
    EXPECT_TRUE(reports.empty());
}

TEST(SourceTree, AnUnreadableFolderIsReportedAndTheRestKept)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    CTempHome home;
    const fs::path lib = home.MakeDir("lib");
    fs::create_directories(lib / "locked");
    std::ofstream(lib / "locked" / "in.flac") << "data";
    std::ofstream(lib / "open.flac") << "data";
    fs::permissions(lib / "locked", fs::perms::none);

    std::vector<std::string> reports;
    const std::vector<SourceFile> sources =
        CollectSources({lib.string()}, "/out/",
                       [&](const std::string& strFolder, const std::string&) { reports.push_back(strFolder); });
    fs::permissions(lib / "locked", fs::perms::owner_all);
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources[0].destination, "/out/open.mp3");
    EXPECT_EQ(reports, std::vector<std::string>{(lib / "locked").string()});
}

}  // namespace
