// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "cli/WorkerChannel.h"

namespace {

// Each record is a list of strings. The encoded stream is fed in pieces of 1, 3 and 7 bytes and
// then whole, so records and even field lengths are cut at every place.
TEST(WorkerChannel, RecordsSurviveAnySplitOfTheStream)
{
    // Paths and log lines may hold newlines, colons, digits and nothing at all.
    const std::vector<WorkerRecord> records = {
        {"convert", "/music/a:b/01 intro.flac", "/out/a:b/01 intro.mp3"},
        {"log", "2", "1700000000", "line\nwith newline and 12:34"},
        {},
        {"", std::string("nul\0byte", 8), "\xc3\x86r\xc3\xb8"},
    };
    std::string strStream;
    for (const WorkerRecord& record : records)
        strStream += EncodeRecord(record);

    // The whole-stream case checks that records which all arrive in one Append still come out one
    // at a time.
    for (size_t nPiece : {size_t{1}, size_t{3}, size_t{7}, strStream.size()}) {
        CRecordReader reader;
        std::vector<WorkerRecord> decoded;
        for (size_t nPos = 0; nPos < strStream.size(); nPos += nPiece) {
            reader.Append(strStream.data() + nPos, std::min(nPiece, strStream.size() - nPos));
            // Next yields nothing until a whole record is buffered, so the buffer is drained after
            // each Append.
            while (std::optional<WorkerRecord> record = reader.Next())
                decoded.push_back(*record);
        }
        EXPECT_EQ(decoded, records) << "pieces of " << nPiece;
        EXPECT_FALSE(reader.Malformed());
    }
}

TEST(WorkerChannel, MalformedStreamsAreRefused)
{
    // Each stream is refused as soon as it is read, with no wait for more bytes. Even a huge
    // length prefix is not taken as a record still on its way.
    for (const std::string& strStream : {std::string("x:abc\n"), std::string("3abc\n"), std::string("99999999999:a")}) {
        CRecordReader reader;
        reader.Append(strStream.data(), strStream.size());
        EXPECT_FALSE(reader.Next());
        EXPECT_TRUE(reader.Malformed()) << strStream;
    }
}

// ReadFrom blocks on the descriptor until a whole record is in, so both records are written before
// any read.
TEST(WorkerChannel, ReadsWholeRecordsFromAPipeUntilItsEnd)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    CRecordWriter writer(fds[1]);
    ASSERT_TRUE(writer.Write({"done", "1"}));
    ASSERT_TRUE(writer.Write({"progress", "4410", "0.1"}));
    ::close(fds[1]);

    CRecordReader reader;
    EXPECT_EQ(reader.ReadFrom(fds[0]), (WorkerRecord{"done", "1"}));
    EXPECT_EQ(reader.ReadFrom(fds[0]), (WorkerRecord{"progress", "4410", "0.1"}));
    // The write end was closed above, so the reader sees end of file and returns nothing instead
    // of blocking.
    EXPECT_FALSE(reader.ReadFrom(fds[0]));
    ::close(fds[0]);
}

}  // namespace
