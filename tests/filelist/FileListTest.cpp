// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "filelist/FileList.h"
#include "settings/ConversionSettings.h"
#include "tests/support/FlacFixture.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// Builds an entry without touching disk. The path and name cells are set so that FullPath joins
// them. An invalid entry gets zero duration but keeps its sample count. interleavedSamples is
// frames times two channels, so 10.0 s gives 441000 * 2 = 882000.
FileListEntry MakeEntry(const std::string& strName, double dSizeMB, double dSeconds, bool bValid = true)
{
    FileListEntry entry;
    entry.row.texts[COLUMN_PATH] = "/music/in/";
    entry.row.texts[COLUMN_NAME] = strName;
    entry.info.invalid = bValid ? 0 : 1;
    entry.info.sizeMB = dSizeMB;
    entry.info.durationSeconds = bValid ? dSeconds : 0.0;
    entry.info.sampleRate = 44100;
    entry.info.channels = 2;
    entry.info.bitsPerSample = 16;
    entry.info.interleavedSamples = static_cast<uint64_t>(dSeconds * 44100) * 2;
    return entry;
}

// Writes 4410 frames at the fixture's default shape, which the threaded test adds up as 0.1 s per
// file. Returns the path, or an empty string when the fixture could not be written.
std::string WriteShortFlac(const fs::path& path)
{
    FlacFixtureShape shape;
    shape.samples = MakeSine(4410, shape.channels, shape.bitsPerSample, shape.sampleRate, 440.0, 0.5);
    return WriteFlacFixture(path.string(), shape) ? path.string() : std::string();
}

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
std::string ReadText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(FileList, EntriesAndTotalsFollowAddAndRemove)
{
    CFileList list;
    const FileListEntry* pA = list.Add(MakeEntry("a.flac", 1.5, 10.0));
    const FileListEntry* pB = list.Add(MakeEntry("b.flac", 2.0, 0.0, false));
    const FileListEntry* pC = list.Add(MakeEntry("c.flac", 0.25, 2.5));
    EXPECT_EQ(list.Entries(), (std::vector<const FileListEntry*>{pA, pB, pC}));
    EXPECT_EQ(pB->FullPath(), "/music/in/b.flac");
    // Sizes add as 1.5 + 2.0 + 0.25 = 3.75 MB, so the invalid entry still counts as a file and
    // adds its size. Durations add as 10 + 0 + 2.5 = 12.5 s, which shows as 00:00:12.
    EXPECT_EQ(list.Totals().ListText(), "3 file(s)   3.75 MB   00:00:12");

    // Pointers the list does not hold are ignored; the rest keep their order.
    FileListEntry stranger = MakeEntry("x.flac", 9.0, 9.0);
    // Mixed order and a pointer the list never handed out, to check that removal matches by
    // identity.
    const FileListEntry* removed[] = {pC, &stranger, pA};
    list.Remove(removed);
    EXPECT_EQ(list.Entries(), (std::vector<const FileListEntry*>{pB}));
    // Only b.flac is left, so the totals are its 2.00 MB and the zero duration it got as an
    // invalid entry.
    EXPECT_EQ(list.Totals().ListText(), "1 file(s)   2.00 MB   00:00:00");

    const FileListEntry* last[] = {pB};
    list.Remove(last);
    EXPECT_TRUE(list.Entries().empty());
    // An empty list shows the words "No file" instead of a zero count.
    EXPECT_EQ(list.Totals().ListText(), "No file");
}

TEST(FileList, TasksForTheValidEntriesInTheGivenOrder)
{
    CTempHome home;
    // g_settings is global. The output folder is saved here and restored right after MakeTasks,
    // before any ASSERT can return early, so later tests see the old value.
    const std::string strOldOutput = g_settings.outputFolder;
    g_settings.outputFolder = "/music/out/";
    CFileList list;
    const FileListEntry* pFirst = list.Add(MakeEntry("first.flac", 1.0, 1.0));
    const FileListEntry* pBroken = list.Add(MakeEntry("broken.flac", 1.0, 1.0, false));
    const FileListEntry* pLast = list.Add(MakeEntry("last.v2.flac", 1.0, 2.0));

    const FileListEntry* shown[] = {pLast, pBroken, pFirst};
    // MakeTasks is static and follows the order of the given pointers, not the list order. It
    // drops the invalid entry, so three pointers give two tasks.
    const std::vector<CConversionTask> tasks = CFileList::MakeTasks(shown);
    g_settings.outputFolder = strOldOutput;

    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0].m_strSource, "/music/in/last.v2.flac");
    // Only the last extension is swapped: last.v2.flac becomes last.v2.mp3.
    EXPECT_EQ(tasks[0].m_strDest, "/music/out/last.v2.mp3");
    EXPECT_EQ(tasks[1].m_strSource, "/music/in/first.flac");
    EXPECT_EQ(tasks[1].m_strDest, "/music/out/first.mp3");
}

// The new name is one file name in the entry's own folder, and no other file
// is ever replaced; a refused rename changes nothing on disk or in the list.
TEST(FileList, RenameKeepsToTheFolderAndNeverReplaces)
{
    // Each case gives a requested name and whether the rename should succeed. A backslash is an
    // ordinary name character here, so "a\\b.flac" is accepted as one file name.
    const struct
    {
        const char* newName;
        bool renamed;
    } cases[] = {
        {"renamed.flac", true}, {"other.flac", false}, {"", false},           {".", false},
        {"..", false},          {"sub/x.flac", false}, {"../up.flac", false}, {"a\\b.flac", true},
    };
    CTempHome home;
    int nCase = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newName);
        // Each case gets its own folder, so an earlier rename cannot affect a later case.
        const fs::path dir = home.MakeDir("case" + std::to_string(nCase++));
        fs::create_directory(dir / "sub");
        const std::string strSong = WriteShortFlac(dir / "song.flac");
        ASSERT_FALSE(strSong.empty());
        // other.flac is a decoy: its text must survive every case, which proves an existing file
        // is never overwritten.
        std::ofstream(dir / "other.flac") << "keep me";

        CFileList list;
        // A real probe gives an entry whose path points into the temporary folder.
        std::optional<ProbedFile> probed = ProbePath(strSong);
        ASSERT_TRUE(probed);
        const FileListEntry* pEntry = list.Add(std::move(probed->entry));

        EXPECT_EQ(list.Rename(pEntry, c.newName), c.renamed);
        const std::string strExpectedName = c.renamed ? c.newName : "song.flac";
        EXPECT_EQ(pEntry->Name(), strExpectedName);
        EXPECT_TRUE(fs::exists(dir / strExpectedName));
        EXPECT_EQ(fs::exists(dir / "song.flac"), !c.renamed);
        EXPECT_EQ(ReadText(dir / "other.flac"), "keep me");
        // The names that would reach into sub or the parent folder must leave nothing there.
        EXPECT_FALSE(fs::exists(dir / "sub" / "x.flac"));
        EXPECT_FALSE(fs::exists(home.Path() / "up.flac"));
    }
}

TEST(FileList, RenameRefusesAVanishedFileAndAnEntryNotListed)
{
    CTempHome home;
    const fs::path dir = home.MakeDir("files");
    const std::string strSong = WriteShortFlac(dir / "song.flac");
    ASSERT_FALSE(strSong.empty());
    CFileList list;
    const FileListEntry* pEntry = list.Add(ProbePath(strSong)->entry);

    // The copy has the same path and name but a different address, so the list refuses it and the
    // file stays where it was.
    FileListEntry stranger = *pEntry;
    EXPECT_FALSE(list.Rename(&stranger, "new.flac"));
    EXPECT_TRUE(fs::exists(strSong));

    // Once the file is gone from disk, the rename fails and the entry keeps its old name.
    fs::remove(strSong);
    EXPECT_FALSE(list.Rename(pEntry, "new.flac"));
    EXPECT_EQ(pEntry->Name(), "song.flac");
    EXPECT_FALSE(fs::exists(dir / "new.flac"));
}

// As in a load: files are probed on other threads while the list lives on
// this one, which takes the finished entries over.
TEST(FileList, EntriesProbedOnOtherThreads)
{
    CTempHome home;
    const fs::path dir = home.MakeDir("files");
    std::vector<std::string> paths;
    for (int i = 0; i < 8; ++i) {
        paths.push_back(WriteShortFlac(dir / ("f" + std::to_string(i) + ".flac")));
        ASSERT_FALSE(paths.back().empty());
    }
    // Each thread pushes only into its own vector. One takes indices 0, 2, 4, 6 and the other 1,
    // 3, 5, 7, so no container is shared while they run.
    std::vector<ProbedFile> halves[2];
    std::vector<std::thread> threads;
    for (size_t nHalf = 0; nHalf < 2; ++nHalf)
        threads.emplace_back([&, nHalf] {
            for (size_t i = nHalf; i < paths.size(); i += 2)
                if (std::optional<ProbedFile> probed = ProbePath(paths[i]))
                    halves[nHalf].push_back(std::move(*probed));
        });
    // Joining before reading halves orders the workers' writes before the main thread's reads.
    for (std::thread& thread : threads)
        thread.join();

    // The list is touched only on this thread, after all probing has finished.
    CFileList list;
    for (std::vector<ProbedFile>& half : halves)
        for (ProbedFile& probed : half) {
            EXPECT_TRUE(probed.message.empty()) << probed.message;
            list.Add(std::move(probed.entry));
        }
    EXPECT_EQ(list.Entries().size(), paths.size());
    // Only the count prefix is compared, since the size part depends on how large the encoded
    // files turn out.
    EXPECT_EQ(list.Totals().ListText().substr(0, 12), "8 file(s)   ");
    // 8 files of 4410 frames each at 0.1 s make 0.8 s in total.
    EXPECT_NEAR(list.Totals().seconds, 0.8, 1e-9);
    EXPECT_EQ(CFileList::MakeTasks(list.Entries()).size(), paths.size());
}

}  // namespace
