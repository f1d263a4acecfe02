// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FileListColumns.h"

#include <QCoreApplication>
#include <QString>
#include <stdexcept>

#include "filelist/FileProbe.h"
#include "platform/CoreText.h"
#include "platform/qt/DialogUnits.h"
#include "ui/controls/ReportCtrl.h"

namespace {

// These extractors give the number that the size, frequency and channel columns sort by, instead
// of their text.
double SizeMB(const AudioFileInfo& info)
{
    return info.sizeMB;
}

double SampleRate(const AudioFileInfo& info)
{
    return info.sampleRate;
}

double Channels(const AudioFileInfo& info)
{
    return info.channels;
}

// The file list's rows carry their entries.
const AudioFileInfo* InfoOf(const void* pOwnerData)
{
    // The row's owner data must point to a FileListEntry; only its info is read.
    return &static_cast<const FileListEntry*>(pOwnerData)->info;
}

}  // namespace

// Widths are in pixels of the designed font. Only Name and Path cannot be hidden, and only Size
// has a separator before it.
const std::array<FileListColumnSpec, kFileListColumnCount> kFileListColumns = {{
    {COLUMN_NAME, LVCFMT_LEFT, 150, nullptr, false, false},
    {COLUMN_PATH, LVCFMT_LEFT, 150, nullptr, false, false},
    {COLUMN_TYPE, LVCFMT_RIGHT, 65, nullptr, true, false},
    {COLUMN_SIZE, LVCFMT_RIGHT, 85, SizeMB, true, true},
    {COLUMN_MODIFIED, LVCFMT_RIGHT, 120, nullptr, true, false},
    {COLUMN_DURATION, LVCFMT_RIGHT, 88, nullptr, true, false},
    {COLUMN_FREQUENCY, LVCFMT_RIGHT, 96, SampleRate, true, false},
    {COLUMN_CHANNEL, LVCFMT_RIGHT, 88, Channels, true, false},
}};

void SetUpFileListColumns(CReportCtrl& list, std::span<const FileListColumnSpec> table)
{
    // Each spec is placed by the column it names. If two specs name one column, the later one
    // wins.
    std::array<const FileListColumnSpec*, kFileListColumnCount> byColumn{};
    for (const FileListColumnSpec& spec : table)
        byColumn[spec.column] = &spec;

    const QSizeF baseUnits = DialogBaseUnits(list.font());
    ReportPolicy policy;
    policy.columns.resize(kFileListColumnCount);
    for (int nColumn = 0; nColumn < kFileListColumnCount; ++nColumn) {
        // The throw comes after the earlier columns have already been inserted into the list.
        if (!byColumn[nColumn])
            throw std::logic_error("the file list's column table lacks a column");
        const FileListColumnSpec& spec = *byColumn[nColumn];
        list.InsertColumn(nColumn, QString::fromUtf8(CoreText("Kestrune::FileList", kFileListColumnTitles[nColumn])),
                          spec.nFormat, DesignedPixelsToPixelsX(spec.nWidth, baseUnits));
        ReportColumnPolicy& column = policy.columns[nColumn];
        if (spec.sortNumber) {
            // A row without owner data sorts as 0.
            column.sortNumber = [fnNumber = spec.sortNumber](const void* pOwnerData) {
                return pOwnerData ? fnNumber(*InfoOf(pOwnerData)) : 0.0;
            };
        }
        column.hideable = spec.bHideable;
        column.separatorBefore = spec.bSeparatorBefore;
    }
    // A row counts as invalid only when it has an entry whose info marks it invalid; rows without
    // data never do.
    policy.isRowInvalid = [](const void* pOwnerData) { return pOwnerData && InfoOf(pOwnerData)->invalid != 0; };
    policy.hints = {
        QCoreApplication::translate("FileList", "Load your files by clicking the \"Add Files\" toolbar button"),
        QCoreApplication::translate("FileList",
                                    "Right click items in the file list, then click the floating popup menu "
                                    "to perform various file operations"),
        QCoreApplication::translate("FileList", "Click the column header to sort the file list"),
        QCoreApplication::translate(
            "FileList", "Right click the column header, then click the floating popup menu to show/hide columns"),
    };
    // Columns, sort numbers and hints reach the list together, only after every column has been
    // inserted.
    list.SetPolicy(std::move(policy));
}
