// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <span>

#include "filelist/AudioFileInfo.h"

class CReportCtrl;

// One column of the file list: its look and how the list treats it.
struct FileListColumnSpec
{
    FileListColumn column;
    int nFormat;
    int nWidth;  // default, in pixels of the designed font
    // The number a numeric column sorts by; null for a column sorted by its text.
    double (*sortNumber)(const AudioFileInfo& info);
    bool bHideable;
    bool bSeparatorBefore;
};

extern const std::array<FileListColumnSpec, kFileListColumnCount> kFileListColumns;

// Inserts the file list's columns in their order, their default widths
// scaled to the list's font, and hands the list its policy. Each entry of the table applies to the column it names,
// wherever it sits in the table.
void SetUpFileListColumns(CReportCtrl& list, std::span<const FileListColumnSpec> table = kFileListColumns);
