// SPDX-License-Identifier: GPL-3.0-or-later
// Closing saves the settings, the placement and the list layout; the next
// start restores them.
#include <QHeaderView>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/RingBuffer.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/ProfileStore.h"
#include "settings/ConversionSettings.h"
#include "tests/support_qt/QtTestApp.h"
#include "tests/ui_main/MainWindowFixture.h"
#include "ui/MainStatusBar.h"

namespace {

// Reads the whole file as text; a file that cannot be opened yields an empty string, so each key
// search below fails and prints it.
std::string ReadFile(const std::string& strPath)
{
    std::ifstream file(strPath);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

// The fixture's fresh HOME holds nothing saved, so every column, the sort and the window take
// their defaults.
TEST_F(MainWindowTest, FirstStartHasTheDefaultLayoutAndAMaximisedWindow)
{
    OpenWindow();
    // The designed widths, in proportion to the font.
    constexpr int kDefaultWidths[] = {150, 150, 65, 85, 120, 88, 96, 88};
    const QSizeF baseUnits = DialogBaseUnits(List().font());
    ASSERT_EQ(List().GetColumnCount(), kFileListColumnCount);
    for (int c = 0; c < kFileListColumnCount; ++c) {
        EXPECT_TRUE(List().IsColumnVisible(c)) << c;
        // Widths scale with the list font: a base-unit width of 9 px turns the designed 150 into
        // lround(150 * 9 / 6) = 225 px.
        EXPECT_EQ(List().GetColumnWidth(c), std::lround(kDefaultWidths[c] * baseUnits.width() / 6.0)) << c;
        EXPECT_EQ(List().model()->headerData(c, Qt::Horizontal).toString(), kFileListColumnTitles[c]);
    }
    EXPECT_EQ(List().SortKeys(), (std::vector<ColumnSortInfo>{{0, 1}}));
    EXPECT_TRUE(Dlg().windowState() & Qt::WindowMaximized);
    EXPECT_EQ(Dlg().windowTitle(), "Kestrune");
    // Pane 0 reads "No file" while the list is empty; pane 2 shows the settings summary and
    // repeats it as its tip.
    EXPECT_EQ(Dlg().StatusBar().PaneText(0), "No file");
    EXPECT_EQ(Dlg().StatusBar().PaneText(2), QString::fromStdString(SettingsSummaryText()));
    EXPECT_EQ(Dlg().StatusBar().PaneTip(2), Dlg().StatusBar().PaneText(2));
    ASSERT_NE(g_pDecodedRing, nullptr);
    ASSERT_NE(g_pProcessedRing, nullptr);
    EXPECT_EQ(g_pDecodedRing->Capacity(), kSampleRingCapacity);

    // The status bar runs along the bottom, its panes split at 25 % and 50 %.
    PumpEventsFor(50);
    const QRect bar = Dlg().StatusBar().geometry();
    // QRect::bottom is inclusive, so a bar flush with the window's bottom edge ends at height() -
    // 1.
    EXPECT_EQ(bar.bottom(), Dlg().height() - 1);
    EXPECT_EQ(bar.height(), std::lround(CVESKDlg::kStatusBarHeight * baseUnits.height() / 13.0));
    EXPECT_GE(bar.height(), Dlg().fontMetrics().height() + 6);
    EXPECT_EQ(bar.width(), Dlg().width());
}

TEST_F(MainWindowTest, ClosingSavesEverythingAndTheNextStartRestoresTheLayout)
{
    OpenWindow();
    // A hidden Frequency column, a wider Path column and a sort by size.
    List().ShowColumn(COLUMN_FREQUENCY, false);
    List().SetColumnWidth(COLUMN_PATH, 222);
    // The click puts Size in front of the default key, so the restored keys read {COLUMN_SIZE, 1}
    // then {0, 1}.
    ClickHeader(COLUMN_SIZE);
    // Size dragged to the second place, as a drag of its header does.
    QHeaderView& header = *List().header();
    // moveSection takes visual positions, so both ends are looked up from the logical columns;
    // Size lands just right of Name.
    header.moveSection(header.visualIndex(COLUMN_SIZE), header.visualIndex(COLUMN_NAME) + 1);
    const std::vector<int> order = List().GetDisplayOrder();
    // Leaving the maximised state lets the geometry set next be the one saved, restored below as
    // 700 x 500 and not maximised.
    Dlg().showNormal();
    Dlg().setGeometry(40, 50, 700, 500);
    PumpEventsFor(50);
    const std::string strConfig = g_settings.settingsFolder + "/Config.ini";
    ASSERT_FALSE(g_settings.settingsFolder.empty());

    CloseWindow();
    // The fixture's process exit only records codes, so closing once with code 0 leaves exactly
    // {0}.
    EXPECT_EQ(m_exitCodes, std::vector<int>{0});
    // The sample rings live only while a window is open.
    EXPECT_EQ(g_pDecodedRing, nullptr);
    EXPECT_EQ(g_pProcessedRing, nullptr);

    const std::string strIni = ReadFile(strConfig);
    for (const char* pszKey : {"[OUTPUT]", "DesDir=", "[MP3]", "LameBits=11", "LameChannel=0", "Freq=0"})
        EXPECT_NE(strIni.find(pszKey), std::string::npos) << pszKey << " in\n" << strIni;
    std::vector<uint8_t> data;
    EXPECT_TRUE(ProfileStore::GetBinary("Position", CVESKDlg::kPlacementKey, data));
    ASSERT_TRUE(ProfileStore::GetBinary("FileList", "Column", data));
    // Eight bytes are stored for each column, and the sort keys take 16.
    EXPECT_EQ(data.size(), 8u * kFileListColumnCount);
    ASSERT_TRUE(ProfileStore::GetBinary("FileList", "SortEx", data));
    EXPECT_EQ(data.size(), 16u);

    OpenWindow();
    EXPECT_FALSE(List().IsColumnVisible(COLUMN_FREQUENCY));
    // A hidden column keeps its last width as savedWidth, here still its default of 96 scaled as
    // in the first test.
    const int nFrequencyWidth = std::lround(96 * DialogBaseUnits(List().font()).width() / 6.0);
    EXPECT_EQ(List().GetColumnState(COLUMN_FREQUENCY).savedWidth, nFrequencyWidth);
    EXPECT_EQ(List().GetColumnWidth(COLUMN_PATH), 222);
    EXPECT_EQ(List().GetDisplayOrder(), order);
    EXPECT_EQ(List().header()->visualIndex(COLUMN_SIZE), List().header()->visualIndex(COLUMN_NAME) + 1);
    EXPECT_EQ(List().SortKeys(), (std::vector<ColumnSortInfo>{{COLUMN_SIZE, 1}, {0, 1}}));
    EXPECT_FALSE(Dlg().windowState() & Qt::WindowMaximized);
    EXPECT_EQ(Dlg().size(), QSize(700, 500));
    // Only settings and layout persist; the file list starts empty.
    EXPECT_EQ(List().GetItemCount(), 0);

    // Shown again, the column has its width back.
    List().ShowColumn(COLUMN_FREQUENCY, true);
    EXPECT_EQ(List().GetColumnWidth(COLUMN_FREQUENCY), nFrequencyWidth);
}
