// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Records between kestrune-batch and its worker processes, over pipes. A
// record is a list of fields, each written as "<length>:<bytes>", and ends
// with a newline, so paths and log lines travel byte for byte.
using WorkerRecord = std::vector<std::string>;

std::string EncodeRecord(const WorkerRecord& record);

// Splits a byte stream that arrives in arbitrary pieces back into records.
class CRecordReader
{
public:
    void Append(const char* pData, size_t nSize);

    // The next complete record; nullopt when more bytes are needed or the
    // stream is malformed (see Malformed).
    std::optional<WorkerRecord> Next();

    bool Malformed() const { return m_bMalformed; }

    // Reads from fd until a record is complete; nullopt at end of file, on a
    // read error or a malformed stream. An interrupted read returns nullopt
    // when *pbStop is set.
    std::optional<WorkerRecord> ReadFrom(int fd, const volatile int* pbStop = nullptr);

private:
    std::string m_strBuffer;
    size_t m_nConsumed = 0;
    bool m_bMalformed = false;
};

// Writes whole records to a file descriptor from any thread.
class CRecordWriter
{
public:
    explicit CRecordWriter(int fd) : m_fd(fd) {}

    // False when the other end is gone.
    bool Write(const WorkerRecord& record);

private:
    std::mutex m_mutex;
    int m_fd;
};

// Kinds of record, their first field.
// Parent to worker: {kRecordConvert, source path, destination path}, for a
// track of an album image followed by its number, first and end sample and
// tag name and value pairs.
inline constexpr const char* kRecordConvert = "convert";
// Parent to worker, before a convert record: {kRecordThreads, how many
// threads the file's encoding may use}.
inline constexpr const char* kRecordThreads = "threads";
// Worker to parent: {kRecordLog, kind, time_t, text}; {kRecordDestination,
// the hidden temporary file being written}; {kRecordProgress, samples done,
// audio seconds done} of the current file; {kRecordLoudness, the published
// MP3, its measurement as TrackLoudnessToText writes it}; {kRecordDone, one of
// the kDone* texts}.
inline constexpr const char* kRecordLog = "log";
inline constexpr const char* kRecordDestination = "dest";
inline constexpr const char* kRecordProgress = "progress";
inline constexpr const char* kRecordDone = "done";
inline constexpr const char* kRecordLoudness = "loudness";
// Worker to parent, before the done record: {kRecordRetire}, the worker ends
// after this file (a thread of it never ended).
inline constexpr const char* kRecordRetire = "retire";
inline constexpr const char* kDoneConverted = "1";
inline constexpr const char* kDoneFailed = "0";
inline constexpr const char* kDoneSkipped = "skipped";
