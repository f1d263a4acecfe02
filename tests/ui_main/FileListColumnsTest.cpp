// SPDX-License-Identifier: GPL-3.0-or-later
// The file list's column table and what the list makes of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "filelist/FileProbe.h"
#include "tests/support_qt/QtTestApp.h"
#include "ui/FileListColumns.h"
#include "ui/controls/ReportCtrl.h"

namespace {

// SetUp makes sure a test application exists before any widget is built.
class FileListColumnsTest : public ::testing::Test
{
protected:
    void SetUp() override { TestApplication(); }
};

// Hints rotate every 6000 ms through four texts. 17999 is still the third slot, and 24000 = 4 ×
// 6000 wraps back to the first.
TEST_F(FileListColumnsTest, EmptyListShowsTheHintOfTheCurrentSixSecondSlot)
{
    CReportCtrl list;
    SetUpFileListColumns(list);
    EXPECT_EQ(list.HintText(0), "Load your files by clicking the \"Add Files\" toolbar button");
    EXPECT_EQ(list.HintText(6000), "Right click items in the file list, then click the floating popup menu "
                                   "to perform various file operations");
    EXPECT_EQ(list.HintText(17999), "Click the column header to sort the file list");
    EXPECT_EQ(list.HintText(18000),
              "Right click the column header, then click the floating popup menu to show/hide columns");
    EXPECT_EQ(list.HintText(24000), list.HintText(0));
}

TEST_F(FileListColumnsTest, ReorderedTableKeepsEachColumnsLookSortAndMenuEntry)
{
    std::vector<FileListColumnSpec> reversed(kFileListColumns.begin(), kFileListColumns.end());
    std::reverse(reversed.begin(), reversed.end());
    CReportCtrl inOrder;
    SetUpFileListColumns(inOrder);
    CReportCtrl shuffled;
    // The second list is built from the same column specs given in reverse order.
    SetUpFileListColumns(shuffled, reversed);

    FileListEntry entry;
    entry.info.sizeMB = 12.5;
    entry.info.sampleRate = 44100;
    entry.info.channels = 2;
    // The array is indexed by column number. −1 stands for a column that has no sortNumber; the
    // others expect the entry's size, rate and channel count.
    const double expectedNumber[kFileListColumnCount] = {-1, -1, -1, 12.5, -1, -1, 44100, 2};
    for (CReportCtrl* pList : {&inOrder, &shuffled}) {
        ASSERT_EQ(pList->GetColumnCount(), kFileListColumnCount);
        for (int c = 0; c < kFileListColumnCount; ++c) {
            SCOPED_TRACE(kFileListColumnTitles[c]);
            const ReportColumnPolicy& policy = pList->Policy().Column(c);
            EXPECT_EQ(pList->model()->headerData(c, Qt::Horizontal).toString(), kFileListColumnTitles[c]);
            // Comparing against inOrder shows that every column keeps its width whatever the
            // table's order.
            EXPECT_EQ(pList->GetColumnWidth(c), inOrder.GetColumnWidth(c));
            EXPECT_EQ(policy.hideable, c != COLUMN_NAME && c != COLUMN_PATH);
            EXPECT_EQ(policy.separatorBefore, c == COLUMN_SIZE);
            EXPECT_EQ(policy.sortNumber ? policy.sortNumber(&entry) : -1, expectedNumber[c]);
        }
    }

    // "9.50" before "10.00": by the numbers, not the texts.
    FileListEntry small = entry;
    small.info.sizeMB = 9.5;
    shuffled.InsertItem(0, "a.flac", &entry);
    shuffled.SetItemText(0, COLUMN_SIZE, "12.50");
    shuffled.InsertItem(1, "b.flac", &small);
    shuffled.SetItemText(1, COLUMN_SIZE, "9.50");
    // Sorting on Size uses sortNumber, so 9.5 < 12.5 puts "9.50" first, where a text comparison
    // would put "12.50" first.
    shuffled.SortKeys() = {{COLUMN_SIZE, 1}};
    shuffled.SortItems(0, 1, false);
    EXPECT_EQ(shuffled.GetItemText(0, COLUMN_SIZE), "9.50");

    // With one spec removed the table no longer covers every column, and setting it up throws
    // std::logic_error.
    reversed.pop_back();
    CReportCtrl incomplete;
    EXPECT_THROW(SetUpFileListColumns(incomplete, reversed), std::logic_error);
}

}  // namespace
