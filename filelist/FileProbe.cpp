// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/FileProbe.h"

#include "filelist/FileListTotals.h"
#include "filelist/TextCase.h"
#include "platform/CoreText.h"
#include "platform/Format.h"

#include <FLAC/metadata.h>

#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Keys are upper case because lookups use the upper-cased extension; an extension not listed gets
// type code 0.
SourceTypeTable g_sourceTypeTable = {{"FLAC", 1}};

namespace {

std::string FormatLastWrite(std::time_t tWrite)
{
    struct tm local;
    // localtime_r fails for a time it cannot convert, and the Modified cell is then left empty.
    if (!::localtime_r(&tWrite, &local))
        return {};
    char szText[128];
    // strftime returns 0 when the text does not fit, which would give an empty cell; 128 bytes
    // hold this format with room to spare.
    const size_t nLength = std::strftime(szText, sizeof(szText), "%Y/%m/%d %H:%M:%S", &local);
    return std::string(szText, nLength);
}

// Readers are welcome; a special file (a pipe named *.flac) counts as one
// that cannot be opened rather than blocking the load.
bool CanOpenForReading(const std::string& strPath)
{
    // O_NONBLOCK keeps open from waiting on a FIFO that has no writer; O_CLOEXEC keeps the
    // descriptor out of any child process.
    const int fd = ::open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    // Tested on the opened descriptor rather than the path, so what is checked is what was opened;
    // a failed fstat counts as not regular.
    const bool bRegular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return bRegular;
}

bool IsSupportedBitDepth(uint32_t nBits)
{
    return nBits == 8 || nBits == 16 || nBits == 24;
}

std::string ChannelText(uint32_t nChannels)
{
    switch (nChannels) {
    case 1: return CoreText("Kestrune::FileList", "1 (Mono)");
    case 2: return CoreText("Kestrune::FileList", "2 (Stereo)");
    default: return StringFormat("%u", nChannels);
    }
}

// Reads the STREAMINFO of strFullPath into info and checks it; a stream that
// cannot be converted leaves info.invalid set, the reason in strReason and
// perhaps a message for the user.
std::string ReadStreamInfo(const std::string& strFullPath, AudioFileInfo& info, std::string& strReason)
{
    // File names are UTF-8 throughout, so every name reaches libFLAC intact.
    FLAC__StreamMetadata metadata;
    // Every failure to read the metadata, whether the file is missing or the stream is not FLAC,
    // is reported the same way.
    if (!FLAC__metadata_get_streaminfo(strFullPath.c_str(), &metadata)) {
        info.invalid = 1;
        strReason = CoreText("Kestrune::FileList", "it is not a FLAC stream");
        return StringFormat(CoreText("Kestrune::FileList", "Invalid Flac File: %s!"), strFullPath.c_str());
    }
    const FLAC__StreamMetadata_StreamInfo& stream = metadata.data.stream_info;

    // Stored before the check, so an unsupported depth is still recorded in info.
    info.bitsPerSample = stream.bits_per_sample;
    if (!IsSupportedBitDepth(stream.bits_per_sample)) {
        info.invalid = 1;
        strReason =
            StringFormat(CoreText("Kestrune::FileList", "its samples have %d bits; 8, 16 and 24 can be converted"),
                         static_cast<int>(stream.bits_per_sample));
        return StringFormat(CoreText("Kestrune::FileList", "Bitdepth %d is not supposed to be supported!"),
                            static_cast<int>(stream.bits_per_sample));
    }

    info.channels = stream.channels;
    info.sampleRate = stream.sample_rate;
    // total_samples counts per channel: 2 channels times 441000 gives 882000 interleaved samples,
    // which is 10 s at 44100 Hz.
    info.interleavedSamples = static_cast<uint64_t>(stream.channels) * stream.total_samples;
    // A zero rate or channel count has no duration (and must not put a NaN
    // or an infinity into the list's totals).
    if (info.channels != 0 && info.sampleRate != 0)
        info.durationSeconds = static_cast<double>(info.interleavedSamples) / static_cast<double>(info.channels) /
                               static_cast<double>(info.sampleRate);

    // These checks run only once the bit depth has passed. They set a reason but return no
    // message, so the user learns of them only from the row.
    if (info.channels == 0 || info.sampleRate == 0) {
        info.invalid = 1;
        strReason = CoreText("Kestrune::FileList", "its stream information gives no sample rate or no channel count");
    } else if (info.interleavedSamples == 0) {
        // A stream written without knowing its length (from a pipe, say) says
        // 0: its length is unknown, so no progress or total could be given.
        info.invalid = 1;
        strReason =
            CoreText("Kestrune::FileList", "its stream information gives no sample count, so its length is unknown");
    }
    // A valid stream and both invalid cases above all return an empty message.
    return {};
}

}  // namespace

std::optional<FoundFile> FindFoundFile(const std::string& strPath)
{
    struct stat st;
    if (::stat(strPath.c_str(), &st) != 0)
        return std::nullopt;
    FoundFile found;
    found.fullPath = strPath;
    // rfind gives npos when there is no slash, and npos + 1 wraps to 0, so a bare name is kept
    // whole.
    found.name = strPath.substr(strPath.rfind('/') + 1);
    found.sizeBytes = static_cast<uint64_t>(st.st_size);
    // Whole seconds only; the nanosecond part of the modification time is dropped.
    found.lastWrite = st.st_mtim.tv_sec;
    return found;
}

void DescribeFoundFile(const FoundFile& found, AudioFileInfo& info, FileRowTexts& row)
{
    row.texts[COLUMN_NAME] = found.name;
    // Keeps the trailing slash, so Folder() + Name() rebuilds the path; with no slash the folder
    // is empty.
    row.texts[COLUMN_PATH] = found.fullPath.substr(0, found.fullPath.rfind('/') + 1);

    // Bytes divided by exactly 2^20, so 5,242,880 bytes show as 5.00.
    info.sizeMB = std::ldexp(static_cast<double>(found.sizeBytes), -20);
    row.texts[COLUMN_SIZE] = StringFormat("%.2f", info.sizeMB);

    const size_t nDot = found.name.rfind('.');
    // A name without a dot is used whole as its extension, while a name ending in a dot gives an
    // empty one; both then get type code 0 unless the table holds them.
    const std::string strExtension = ToUpperUtf8(nDot == std::string::npos ? found.name : found.name.substr(nDot + 1));
    const auto itType = g_sourceTypeTable.find(strExtension);
    info.typeCode = itType == g_sourceTypeTable.end() ? 0 : itType->second;
    row.texts[COLUMN_TYPE] = strExtension;

    row.texts[COLUMN_MODIFIED] = found.lastWrite ? FormatLastWrite(*found.lastWrite) : std::string();
}

std::string ProbeAudioFile(const std::string& strFullPath, AudioFileInfo& info, FileRowTexts& row)
{
    // Cells 5 to 7 are cleared first, so a probe that finds the file invalid leaves none of their
    // earlier texts behind.
    row.texts[COLUMN_DURATION].clear();
    row.texts[COLUMN_FREQUENCY].clear();
    row.texts[COLUMN_CHANNEL].clear();

    std::string strMessage;
    row.invalidReason.clear();
    if (!CanOpenForReading(strFullPath)) {
        info.invalid = 1;
        row.invalidReason = CoreText("Kestrune::FileList", "it cannot be opened for reading as a regular file");
    } else {
        strMessage = ReadStreamInfo(strFullPath, info, row.invalidReason);
    }

    // A file found invalid by either check gets the red Unknown type. Only ReadStreamInfo can
    // produce a message, so an unreadable file returns an empty one.
    if (info.invalid) {
        row.texts[COLUMN_TYPE] = CoreText("Kestrune::FileList", "Unknown");
        row.typeInRed = true;
        return strMessage;
    }
    // Under one whole second the Duration cell stays empty: 0.7 s truncates to 0 and gives no
    // text.
    const auto nWholeSeconds = static_cast<uint64_t>(info.durationSeconds);
    if (nWholeSeconds != 0)
        row.texts[COLUMN_DURATION] = FormatHms(info.durationSeconds);
    row.texts[COLUMN_CHANNEL] = ChannelText(info.channels);
    row.texts[COLUMN_FREQUENCY] = StringFormat("%u Hz", info.sampleRate);
    return {};
}

ProbedFile ProbeFoundFile(const FoundFile& found)
{
    ProbedFile probed;
    // Describe runs first because it fills the Type cell, which an invalid probe then overwrites
    // with Unknown.
    DescribeFoundFile(found, probed.entry.info, probed.entry.row);
    probed.message = ProbeAudioFile(found.fullPath, probed.entry.info, probed.entry.row);
    return probed;
}

std::optional<ProbedFile> ProbePath(const std::string& strPath)
{
    const std::optional<FoundFile> found = FindFoundFile(strPath);
    if (!found)
        return std::nullopt;
    return ProbeFoundFile(*found);
}
