// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/FileListTotals.h"

#include "platform/CoreText.h"
#include "platform/Format.h"

#include <cstdint>

std::string FormatHms(double dSeconds)
{
    // Truncated toward zero; a running total that rounding left a hair below
    // zero reads as zero.
    unsigned long long nSeconds = 0;
    // 1.8e19 lies just below 2^64 (about 1.845e19), so larger values, +infinity included, saturate
    // instead of overflowing the cast; a NaN fails both tests and stays 0.
    if (dSeconds >= 1.8e19)
        nSeconds = UINT64_MAX;
    else if (dSeconds > 0.0)
        nSeconds = static_cast<unsigned long long>(dSeconds);
    // For example, 3725.9 seconds truncates to 3725 and prints 01:02:05; hours keep growing past
    // 99.
    return StringFormat("%02llu:%02llu:%02llu", nSeconds / 3600, nSeconds % 3600 / 60, nSeconds % 60);
}

void FileListTotals::Add(const AudioFileInfo& info)
{
    ++fileCount;
    sizeMB += info.sizeMB;
    seconds += info.durationSeconds;
}

void FileListTotals::Remove(const AudioFileInfo& info)
{
    // Subtracting doubles can leave a small residue once every entry is gone, which is why the
    // texts test fileCount rather than the sums for emptiness.
    --fileCount;
    sizeMB -= info.sizeMB;
    seconds -= info.durationSeconds;
}

std::string FileListTotals::ListText() const
{
    if (fileCount == 0)
        return CoreText("Kestrune::FileList", "No file");
    return StringFormat(CoreText("Kestrune::FileList", "%d file(s)   %.2f MB   "), fileCount, sizeMB) +
           FormatHms(seconds);
}

std::string FileListTotals::SelectionText() const
{
    if (fileCount == 0)
        return CoreText("Kestrune::FileList", "No file selected");
    return StringFormat(CoreText("Kestrune::FileList", "%d file(s) selected, %.2f MB   "), fileCount, sizeMB) +
           FormatHms(seconds);
}
