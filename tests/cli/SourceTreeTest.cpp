// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "cli/Shard.h"
#include "cli/SourceTree.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

TEST(SourceTree, FlacExtensionInAnyCase)
{
    // Each name passes whatever the case of its letters, a bare ".flac" counts, and "x.y.flac"
    // shows that only the last extension is looked at.
    for (const char* pszName : {"a.flac", "a.FLAC", "a.FlAc", ".flac", "x.y.flac"})
        EXPECT_TRUE(HasFlacExtension(pszName)) << pszName;
    // These fail because the extension must be exactly "flac": a later extension, a shorter or
    // longer one, no dot at all, or an empty name all give false.
    for (const char* pszName : {"a.flac.mp3", "a.fla", "flac", "a_flac", "a.flacx", ""})
        EXPECT_FALSE(HasFlacExtension(pszName)) << pszName;
}

TEST(SourceTree, FoldersAreMirroredInPathOrderAndNamedFilesGoStraightIntoTheOutput)
{
    CTempHome home;
    const fs::path lib = home.MakeDir("lib");
    fs::create_directories(lib / "A" / "B");
    fs::create_directories(lib / "C");
    // Only the .flac files inside the folder count; notes.txt and cover.jpg are left out, and
    // named.wav is taken only because it is named on the command line.
    for (const fs::path& file : {lib / "A" / "B" / "x.flac", lib / "A" / "x.FLAC", lib / "A.flac",
                                 lib / "C" / "notes.txt", lib / "C" / "cover.jpg", home.Path() / "named.wav"})
        std::ofstream(file) << "data";
    // No entry under "C/linked folder" is expected, so a link to a folder is not descended, and
    // A's files are not collected a second time.
    fs::create_directory_symlink(lib / "A", lib / "C" / "linked folder");
    // A link to a file is collected under the link's own path, so C/linked.mp3 mirrors the link's
    // name rather than its target's.
    fs::create_symlink(lib / "A" / "B" / "x.flac", lib / "C" / "linked.flac");

    std::vector<std::string> reports;
    // The named file comes first and goes straight under "/out/" with .mp3 in place of its
    // extension; folder files keep their path below the folder.
    const std::vector<SourceFile> sources =
        CollectSources({(home.Path() / "named.wav").string(), lib.string() + "/"}, "/out/",
                       [&](const std::string& strFolder, const std::string&) { reports.push_back(strFolder); });
    struct Expected
    {
        fs::path path;
        std::string strDestination;
        std::string strRelative;
        bool bNamed;
    };
    // The order compares paths one component at a time, so folder A and all it holds come before
    // A.flac.
    const Expected expected[] = {
        {home.Path() / "named.wav", "/out/named.mp3", "named.wav", true},
        {lib / "A" / "B" / "x.flac", "/out/A/B/x.mp3", "A/B/x.flac", false},
        {lib / "A" / "x.FLAC", "/out/A/x.mp3", "A/x.FLAC", false},
        {lib / "A.flac", "/out/A.mp3", "A.flac", false},
        {lib / "C" / "linked.flac", "/out/C/linked.mp3", "C/linked.flac", false},
    };
    ASSERT_EQ(sources.size(), std::size(expected));
    for (size_t i = 0; i < sources.size(); ++i) {
        // The folder was given with a trailing slash, so the paths are normalised before they are
        // compared with the joined expected paths.
        EXPECT_EQ(fs::path(sources[i].path).lexically_normal(), expected[i].path.lexically_normal());
        EXPECT_EQ(sources[i].destination, expected[i].strDestination);
        EXPECT_EQ(sources[i].relative, expected[i].strRelative);
        EXPECT_EQ(sources[i].named, expected[i].bNamed);
    }
    EXPECT_TRUE(reports.empty());
}

TEST(SourceTree, AnUnreadableFolderIsReportedAndTheRestKept)
{
    // Root ignores folder permissions and would read the locked folder, so the test would prove
    // nothing there.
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
    // Permissions are restored before any ASSERT can return early, so the temporary home can still
    // be removed afterwards.
    fs::permissions(lib / "locked", fs::perms::owner_all);
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources[0].destination, "/out/open.mp3");
    // The report names the folder that could not be read, and collection still goes on to keep
    // open.flac.
    EXPECT_EQ(reports, std::vector<std::string>{(lib / "locked").string()});
}

// The documented hash, so a shard means the same on every machine and in
// every version: 64-bit FNV-1a of the path's bytes.
TEST(SourceTree, ShardsFollowTheDocumentedHash)
{
    // FNV-1a 64 of "" is cbf29ce484222325, of "a" af63dc4c8601ec8c.
    EXPECT_EQ(ShardOf("", 1000), static_cast<int>(0xcbf29ce484222325ull % 1000) + 1);
    // ShardOf numbers shards from 1: the hash modulo the shard count, plus one.
    EXPECT_EQ(ShardOf("a", 1000), static_cast<int>(0xaf63dc4c8601ec8cull % 1000) + 1);
    EXPECT_EQ(ShardOf("Artist/Album/01.flac", 1), 1);
    int nCounts[4] = {};
    // 400 paths over 4 shards give about 100 each, so more than 60 in every shard shows the spread
    // is even enough.
    for (int i = 0; i < 400; ++i) {
        const int nShard = ShardOf("Album " + std::to_string(i) + "/01.flac", 4);
        ASSERT_GE(nShard, 1);
        ASSERT_LE(nShard, 4);
        ++nCounts[nShard - 1];
    }
    for (const int nCount : nCounts)
        EXPECT_GT(nCount, 60) << "shards share the files about evenly";
}

}  // namespace
