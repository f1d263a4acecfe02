// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/WorkerChannel.h"

#include <cerrno>
#include <unistd.h>

#include "platform/FileSystem.h"

namespace {

// A field longer than this is a broken stream, not a path or a log line.
constexpr size_t kMaxFieldBytes = 1 << 20;

}  // namespace

std::string EncodeRecord(const WorkerRecord& record)
{
    // {"dest", "a:b"} encodes as "4:dest3:a:b\n". The length prefix lets fields hold ':' or
    // newlines.
    std::string strOut;
    for (const std::string& strField : record) {
        strOut += std::to_string(strField.size());
        strOut += ':';
        strOut += strField;
    }
    strOut += '\n';
    return strOut;
}

void CRecordReader::Append(const char* pData, size_t nSize)
{
    // Drop what earlier records used before the buffer grows again.
    if (m_nConsumed > 0) {
        // Consumed bytes are dropped only here, so repeated Next calls never shift the buffer.
        m_strBuffer.erase(0, m_nConsumed);
        m_nConsumed = 0;
    }
    m_strBuffer.append(pData, nSize);
}

std::optional<WorkerRecord> CRecordReader::Next()
{
    WorkerRecord record;
    // m_nConsumed moves only past a complete record. A partial record is therefore parsed again
    // from its start once more bytes arrive.
    size_t nPos = m_nConsumed;
    while (!m_bMalformed) {
        if (nPos >= m_strBuffer.size())
            return std::nullopt;
        // A newline where a length is expected ends the record; "\n" alone is an empty record.
        if (m_strBuffer[nPos] == '\n') {
            m_nConsumed = nPos + 1;
            return record;
        }
        size_t nLength = 0;
        size_t nDigit = nPos;
        while (nDigit < m_strBuffer.size() && m_strBuffer[nDigit] >= '0' && m_strBuffer[nDigit] <= '9') {
            nLength = nLength * 10 + static_cast<size_t>(m_strBuffer[nDigit] - '0');
            // The loop stops as soon as the limit is passed, so the length cannot overflow size_t.
            if (nLength > kMaxFieldBytes)
                break;
            ++nDigit;
        }
        // The digits run to the buffer's end, so the length itself may be incomplete: wait for
        // more.
        if (nDigit == m_strBuffer.size())
            return std::nullopt;
        // No digits, an oversized length or no ':' sets the flag for good. From then on Next
        // always returns nullopt.
        if (nDigit == nPos || nLength > kMaxFieldBytes || m_strBuffer[nDigit] != ':') {
            m_bMalformed = true;
            break;
        }
        // The field's bytes have not all arrived yet.
        if (m_strBuffer.size() - (nDigit + 1) < nLength)
            return std::nullopt;
        record.push_back(m_strBuffer.substr(nDigit + 1, nLength));
        nPos = nDigit + 1 + nLength;
    }
    return std::nullopt;
}

std::optional<WorkerRecord> CRecordReader::ReadFrom(int fd, const volatile int* pbStop)
{
    for (;;) {
        if (std::optional<WorkerRecord> record = Next())
            return record;
        if (m_bMalformed)
            return std::nullopt;
        char buffer[4096];
        const ssize_t nRead = ::read(fd, buffer, sizeof(buffer));
        // An interrupted read is retried unless the stop flag is set. In that case it falls
        // through to nullopt.
        if (nRead < 0 && errno == EINTR && !(pbStop && *pbStop))
            continue;
        // 0 is end of file and a negative value is an error; both end reading.
        if (nRead <= 0)
            return std::nullopt;
        Append(buffer, static_cast<size_t>(nRead));
    }
}

bool CRecordWriter::Write(const WorkerRecord& record)
{
    const std::string strData = EncodeRecord(record);
    // Encoding happens outside the lock. The lock only keeps records written from different
    // threads from interleaving.
    std::lock_guard<std::mutex> lock(m_mutex);
    return WriteAll(m_fd, strData);
}
