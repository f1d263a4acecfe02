// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "batch/Mp3Completeness.h"
#include "batch/NameClaim.h"
#include "batch/Publisher.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// Two frame headers' worth of bytes that start like MPEG audio.
const std::string kAudio = std::string("\xFF\xFB\x90\x00", 4) + std::string(400, '\x55');

// An ID3v2.3 tag header announcing nBody bytes after it.
std::string Id3Header(uint32_t nBody)
{
    // The four size bytes carry 7 bits each, most significant first, as ID3v2 requires. For
    // example 2000 = 15 × 128 + 80 gives 0, 0, 15, 80.
    std::string strHeader("ID3\x03\x00\x00", 6);
    for (int nShift = 21; nShift >= 0; nShift -= 7)
        strHeader += static_cast<char>((nBody >> nShift) & 0x7F);
    return strHeader;
}

void WriteBytes(const std::string& strPath, const std::string& strBytes)
{
    std::ofstream(strPath, std::ios::binary | std::ios::trunc) << strBytes;
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> NamesIn(const fs::path& dir)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

class PublisherTest : public ::testing::Test
{
protected:
    // Creates the pending file for a final name in out and writes the bytes to its temporary path.
    // It uses EXPECT rather than ASSERT because it returns a value, and it hands back null on
    // failure.
    std::unique_ptr<CPendingFile> Pending(const std::string& strName, const std::string& strBytes)
    {
        std::string strReason;
        std::unique_ptr<CPendingFile> pPending = CPendingFile::Create((m_dir / strName).string(), strReason);
        EXPECT_TRUE(pPending) << strReason;
        if (pPending)
            WriteBytes(pPending->Path(), strBytes);
        return pPending;
    }

    CTempHome m_home;
    // Initialised after m_home because members are initialised in declaration order, and MakeDir
    // needs the home to exist.
    const fs::path m_dir = m_home.MakeDir("out");
};

TEST_F(PublisherTest, AWholeFileTakesItsNameOrTheNextFreeOneAndNeverReplacesOne)
{
    auto pFirst = Pending("a.mp3", kAudio);
    EXPECT_TRUE(IsPendingFileName(fs::path(pFirst->Path()).filename().string()));
    EXPECT_EQ(NamesIn(m_dir).count("a.mp3"), 0u) << "no final name while it is written";
    std::ofstream(m_dir / "a.mp3") << "someone else's song";  // taken meanwhile

    // a.mp3 was taken after the pending file was made, so publishing with numbering falls to a
    // (2).mp3 and leaves the foreign file untouched.
    const PublishResult numbered = pFirst->Publish((m_dir / "a.mp3").string(), 1, kAudio.size(), true);
    EXPECT_EQ(numbered.outcome, PublishOutcome::Published);
    EXPECT_EQ(numbered.strPath, (m_dir / "a (2).mp3").string());
    EXPECT_EQ(ReadBytes(m_dir / "a (2).mp3"), kAudio);
    EXPECT_EQ(ReadBytes(m_dir / "a.mp3"), "someone else's song");

    // Numbers count from the name asked for, whichever number is tried first.
    auto pThird = Pending("a.mp3", kAudio);
    EXPECT_EQ(pThird->Publish((m_dir / "a.mp3").string(), 2, kAudio.size(), true).strPath,
              (m_dir / "a (3).mp3").string());

    // Without numbering a taken name ends the file, which leaves nothing behind.
    auto pSecond = Pending("a.mp3", kAudio);
    EXPECT_EQ(pSecond->Publish((m_dir / "a.mp3").string(), 1, kAudio.size(), false).outcome, PublishOutcome::NameTaken);
    // Dropping the pending files, whether published or not, leaves no hidden temporary: only the
    // two published MP3s and the foreign file remain.
    pSecond.reset();
    pFirst.reset();
    pThird.reset();
    EXPECT_EQ(NamesIn(m_dir), (std::set<std::string>{"a.mp3", "a (2).mp3", "a (3).mp3"}));
}

TEST_F(PublisherTest, OnlyAWholeMp3IsPublished)
{
    // Each case is checked for a prefix of the failure reason; an empty prefix means the file must
    // publish.
    const struct
    {
        const char* pszName;
        std::string strBytes;
        std::string strReasonStart;
    } kCases[] = {
        {"tag and audio", Id3Header(20) + std::string(20, '\0') + kAudio, ""},
        {"tag cut short", Id3Header(2000) + std::string(20, '\0') + kAudio, "the MP3 holds "},
        {"tag without audio after it", Id3Header(20) + std::string(20 + kAudio.size(), '\0'), "the MP3's audio"},
        {"audio only, cut", kAudio.substr(0, 100), "the MP3 holds 100 bytes"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        auto pPending = Pending("b.mp3", c.strBytes);
        const PublishResult result = pPending->Publish((m_dir / "b.mp3").string(), 1, kAudio.size(), true);
        if (c.strReasonStart.empty()) {
            EXPECT_EQ(result.outcome, PublishOutcome::Published);
            // The published file is removed so the next case's empty-folder check holds.
            fs::remove(m_dir / "b.mp3");
        } else {
            EXPECT_EQ(result.outcome, PublishOutcome::Failed);
            EXPECT_EQ(result.strReason.rfind(c.strReasonStart, 0), 0u) << result.strReason;
        }
        // Whether a case published or failed, no temporary may survive the pending file.
        pPending.reset();
        EXPECT_TRUE(NamesIn(m_dir).empty());
    }
}

TEST_F(PublisherTest, AFileRemovedOrReplacedWhileWrittenIsLost)
{
    std::string strReason;
    auto pRemoved = Pending("c.mp3", kAudio);
    fs::remove(pRemoved->Path());
    // -1 with a reason that ends in the system's error text for the missing file.
    EXPECT_EQ(pRemoved->CurrentSize(strReason), -1);
    EXPECT_EQ(strReason, "the MP3 was removed while it was written (No such file or directory)");
    EXPECT_EQ(pRemoved->Publish((m_dir / "c.mp3").string(), 1, kAudio.size(), true).outcome, PublishOutcome::Failed);

    // Removing the temporary and writing a new file at the same path is detected as a replacement,
    // not taken as the run's own output.
    auto pReplaced = Pending("d.mp3", kAudio);
    const std::string strTemp = pReplaced->Path();
    fs::remove(strTemp);
    WriteBytes(strTemp, kAudio);
    EXPECT_EQ(pReplaced->CurrentSize(strReason), -1);
    EXPECT_EQ(strReason, "the MP3 was replaced by another file while it was written");
    pReplaced.reset();
    EXPECT_TRUE(fs::exists(strTemp)) << "a file that is not ours is left alone";
    EXPECT_FALSE(fs::exists(m_dir / "c.mp3"));
}

TEST_F(PublisherTest, TheSweepRemovesOnlyOldLeftoversThatNoProcessHolds)
{
    auto pLive = Pending("live.mp3", kAudio);
    const std::string strStale = (m_dir / ".dead.mp3.kestrune-Ab3xYz").string();
    const std::string strStaleClaim = (m_dir / ".dead.mp3.kestrune-claim").string();
    const std::string strNew = (m_dir / ".new.mp3.kestrune-Qw12er").string();
    const std::string strOwn = (m_dir / ".notes.kestrune-x").string();  // not a name we make
    for (const std::string& strPath : {strStale, strStaleClaim, strNew, strOwn})
        WriteBytes(strPath, "x");
    // Four files get times an hour old: the stale temporary, the stale claim, the foreign-pattern
    // file and the live pending file. The other temporary stays new.
    const std::time_t tNow = std::time(nullptr);
    for (const std::string& strPath : {strStale, strStaleClaim, strOwn, pLive->Path()}) {
        // The first timeval is the access time and the second the modification time.
        const struct timeval times[2] = {{tNow - 3600, 0}, {tNow - 3600, 0}};
        ASSERT_EQ(::utimes(strPath.c_str(), times), 0);
    }

    // Only files older than a minute count. Two are removed: the stale temporary and the stale
    // claim. The new one is too recent, the notes file is not a pending name, and the live one is
    // still held.
    EXPECT_EQ(SweepStaleTemporaries(m_dir.string(), tNow - 60), 2);
    EXPECT_EQ(NamesIn(m_dir), (std::set<std::string>{fs::path(pLive->Path()).filename().string(),
                                                     ".new.mp3.kestrune-Qw12er", ".notes.kestrune-x"}));
}

TEST_F(PublisherTest, LongNamesGetShortTemporariesThatStayApart)
{
    // 2-byte characters, so a cut at a byte count would split one.
    const std::string strLong(250, 'x');
    // "é" is two bytes in UTF-8, so this builds 250 bytes of two-byte characters.
    std::string strWide;
    while (strWide.size() < 250)
        strWide += "é";
    // The first name is exactly 255 bytes, the usual file name limit. The second name differs from
    // it only at the end, so a temporary name cut from the front alone would collide with the
    // first.
    const std::string strA = (m_dir / (strLong + "a.mp3")).string().substr(0, m_dir.string().size() + 1 + 255);
    const std::string strB = (m_dir / (strWide + ".mp3")).string();
    std::set<std::string> names;
    for (const std::string& strFinal : {strA, strA.substr(0, strA.size() - 5) + "b.mp3", strB}) {
        const std::string strName = fs::path(HiddenSiblingPath(strFinal, ".kestrune-Ab3xYz")).filename().string();
        EXPECT_LE(strName.size(), 255u);
        EXPECT_TRUE(IsPendingFileName(strName));
        // A byte at or above 0xC0 starts a multi-byte UTF-8 sequence, so it must not sit at the
        // cut.
        EXPECT_LT(static_cast<unsigned char>(strName[strName.size() - 26]), 0xC0u) << "no sequence cut";
        names.insert(strName);
    }
    EXPECT_EQ(names.size(), 3u);
    auto pPending = Pending(fs::path(strB).filename().string(), kAudio);
    // The temporary's name is shortened, but publishing still gives the full final name.
    EXPECT_EQ(pPending->Publish(strB, 1, kAudio.size(), true).strPath, strB);
}

TEST_F(PublisherTest, AClaimIsHeldByOneHolderAtATime)
{
    const std::string strFinal = (m_dir / "e.mp3").string();
    std::unique_ptr<CNameClaim> pFirst;
    std::unique_ptr<CNameClaim> pSecond;
    std::string strReason;
    // While the first holder keeps the claim, a second Take reports HeldElsewhere. Releasing it
    // leaves no file behind, and the name can then be taken again.
    ASSERT_EQ(CNameClaim::Take(strFinal, pFirst, strReason), CNameClaim::Outcome::Held) << strReason;
    EXPECT_EQ(CNameClaim::Take(strFinal, pSecond, strReason), CNameClaim::Outcome::HeldElsewhere);
    pFirst.reset();
    EXPECT_TRUE(NamesIn(m_dir).empty());
    EXPECT_EQ(CNameClaim::Take(strFinal, pSecond, strReason), CNameClaim::Outcome::Held);
}

}  // namespace
