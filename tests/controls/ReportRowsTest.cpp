// SPDX-License-Identifier: GPL-3.0-or-later
#include <QImage>
#include <QTest>

#include "tests/controls/ReportFixture.h"
#include "ui/controls/ThemeColours.h"

namespace {

using ReportRowsTest = ReportFixture;

TEST_F(ReportRowsTest, StateFiltersMatchRowsHavingEveryFlag)
{
    for (int i = 0; i < 5; ++i)
        AddRow(QString("%1.flac").arg(i));
    m_pList->SetItemStates(1, RC_ITEM_SELECTED);
    m_pList->SetItemStates(3, RC_ITEM_SELECTED | RC_ITEM_FOCUSED);

    // For each state, a row reports either the positive or the negative flag. Row 3 has selected
    // and focused set, plus unchecked.
    EXPECT_EQ(m_pList->GetItemStates(3), RC_ITEM_SELECTED | RC_ITEM_FOCUSED | RC_ITEM_UNCHECKED);
    EXPECT_EQ(m_pList->GetItemStates(0), RC_ITEM_UNSELECTED | RC_ITEM_UNFOCUSED | RC_ITEM_UNCHECKED);
    EXPECT_EQ(m_pList->GetItemCount(RC_ITEM_ALL), 5);
    EXPECT_EQ(m_pList->GetItemCount(RC_ITEM_SELECTED), 2);
    // A filter matches only rows that have every flag in the mask, so selected plus focused
    // matches row 3 alone.
    EXPECT_EQ(m_pList->GetItemCount(RC_ITEM_SELECTED | RC_ITEM_FOCUSED), 1);
    EXPECT_EQ(m_pList->GetItemCount(RC_ITEM_CHECKED), 0);  // no check boxes: all unchecked
    // A zero mask matches no row.
    EXPECT_EQ(m_pList->GetItemCount(0), 0);
    EXPECT_EQ(m_pList->GetNextItem(RC_ITEM_SELECTED), 1);
    // The search starts after the given row: from 1 it finds 3, and from 3 it finds nothing. A
    // start of -7 searches from row 0.
    EXPECT_EQ(m_pList->GetNextItem(RC_ITEM_SELECTED, 1), 3);
    EXPECT_EQ(m_pList->GetNextItem(RC_ITEM_SELECTED, 3), -1);
    EXPECT_EQ(m_pList->GetNextItem(RC_ITEM_ALL, -7), 0);

    // The return value is the number of rows the filter matched and the states were applied to.
    EXPECT_EQ(m_pList->SetAllItemStates(RC_ITEM_ALL, RC_ITEM_SELECTED), 5);
    EXPECT_EQ(m_pList->GetItemCount(RC_ITEM_SELECTED), 5);
    EXPECT_EQ(m_pList->SetAllItemStates(RC_ITEM_FOCUSED, RC_ITEM_UNSELECTED | RC_ITEM_UNFOCUSED), 1);
    EXPECT_EQ(m_pList->GetItemStates(3), RC_ITEM_UNSELECTED | RC_ITEM_UNFOCUSED | RC_ITEM_UNCHECKED);
    EXPECT_EQ(m_pList->SetAllItemStates(0, RC_ITEM_SELECTED), 0);
    // An empty state set and the missing row 9 both return false.
    EXPECT_FALSE(m_pList->SetItemStates(0, 0));
    EXPECT_FALSE(m_pList->SetItemStates(9, RC_ITEM_SELECTED));
}

TEST_F(ReportRowsTest, CheckingAllRowsInCheckModeTwoLeavesOnlyTheFirstChecked)
{
    struct Case
    {
        int nCheckMode;
        std::vector<int> checked;
    };
    // Mode 1 checks all four rows. Mode 2 leaves only row 0 checked.
    const Case cases[] = {{1, {0, 1, 2, 3}}, {2, {0}}};
    m_pList->SetExtendedStyle(LVS_EX_CHECKBOXES);
    for (int i = 0; i < 4; ++i)
        AddRow(QString("%1.flac").arg(i));
    const auto checkedRows = [this] {
        std::vector<int> rows;
        for (int r = 0; r < m_pList->GetItemCount(); ++r)
            if (m_pList->GetItemStates(r) & RC_ITEM_CHECKED)
                rows.push_back(r);
        return rows;
    };
    for (const Case& c : cases) {
        m_pList->SetCheckMode(c.nCheckMode);
        // Every case starts with all rows unchecked.
        m_pList->SetAllItemStates(RC_ITEM_ALL, RC_ITEM_UNCHECKED);
        EXPECT_EQ(m_pList->SetAllItemStates(RC_ITEM_ALL, RC_ITEM_CHECKED), 4);
        EXPECT_EQ(checkedRows(), c.checked) << "check mode " << c.nCheckMode;
    }

    // Checking one row in mode 2 unchecks the checked rows after it only.
    m_pList->SetItemStates(2, RC_ITEM_CHECKED);
    m_pList->SetItemStates(1, RC_ITEM_CHECKED);
    // Starting from {0}, checking 2 gives {0, 2}. Checking 1 then unchecks 2, which is after it,
    // and keeps 0, giving {0, 1}.
    EXPECT_EQ(checkedRows(), (std::vector<int>{0, 1}));
}

TEST_F(ReportRowsTest, DeleteItemsRemovesMatchingRowsAndKeepsTheOthersInOrder)
{
    for (int i = 0; i < 7; ++i)
        AddRow(QString("%1.flac").arg(i));
    for (int r : {0, 2, 3, 6})
        m_pList->SetItemStates(r, RC_ITEM_SELECTED);
    // Rows 0, 2, 3 and 6 go, and 1, 4 and 5 stay in order.
    EXPECT_EQ(m_pList->DeleteItems(RC_ITEM_SELECTED), 4);
    EXPECT_EQ(ColumnTexts(0), (QStringList{"1.flac", "4.flac", "5.flac"}));
    EXPECT_EQ(m_pList->DeleteItems(0), 0);

    // With true, the row that moves into the deleted place, "4.flac", is selected.
    m_pList->DeleteItem(0, true);
    EXPECT_EQ(ColumnTexts(0), (QStringList{"4.flac", "5.flac"}));
    EXPECT_EQ(m_pList->GetItemStates(0) & RC_ITEM_SELECTED, RC_ITEM_SELECTED);  // the next row
    EXPECT_EQ(m_pList->DeleteItems(RC_ITEM_ALL), 2);
    EXPECT_EQ(m_pList->GetItemCount(), 0);
}

TEST_F(ReportRowsTest, ItemNumbersAreFormattedWithDecimalsOrTrimmed)
{
    struct Case
    {
        double value;
        int decimals;
        const char* text;
    };
    // With -1 decimals, trailing zeros are trimmed: 2.5 gives "2.5", while 3.0 gives "3". Zeros
    // before the point stay, as 100.0 gives "100".
    const Case cases[] = {
        {10.5, 2, "10.50"}, {1.0, 0, "1"}, {2.5, -1, "2.5"}, {3.0, -1, "3"}, {0.0, -1, "0"}, {100.0, -1, "100"},
    };
    AddRow("a.flac");
    for (const Case& c : cases) {
        EXPECT_TRUE(m_pList->SetItemNumber(0, 3, c.value, c.decimals));
        EXPECT_EQ(m_pList->GetItemText(0, 3), c.text) << c.value << " " << c.decimals;
    }
    // Row 5 does not exist, so SetItemNumber fails.
    EXPECT_FALSE(m_pList->SetItemNumber(5, 3, 1.0, 2));
}

TEST_F(ReportRowsTest, CellColoursApplyToACellARowAColumnOrEverything)
{
    AddRow("a.flac");
    AddRow("b.flac");
    // A cell with no colour of its own uses the palette's text colour.
    const QColor system = m_pList->palette().color(QPalette::Text);
    EXPECT_EQ(m_pList->GetItemTextColor(1, 2), system);

    m_pList->SetItemTextColor(1, 2, Qt::red);
    EXPECT_EQ(m_pList->GetItemTextColor(1, 2), QColor(Qt::red));
    EXPECT_EQ(m_pList->GetItemTextColor(0, 2), system);
    m_pList->SetItemTextColor(-1, 4, Qt::blue);  // a whole column
    EXPECT_EQ(m_pList->GetItemTextColor(0, 4), QColor(Qt::blue));
    EXPECT_EQ(m_pList->GetItemTextColor(1, 4), QColor(Qt::blue));
    // Column 99 lies past the eight columns, so only row 0 turns green.
    m_pList->SetItemBkColor(0, 99, Qt::green);  // outside the columns: the whole row
    EXPECT_EQ(m_pList->GetItemBkColor(0, 7), QColor(Qt::green));
    EXPECT_EQ(m_pList->GetItemBkColor(1, 7), m_pList->palette().color(QPalette::Base));
    m_pList->SetItemTextColor();  // everything back to the system colour
    EXPECT_EQ(m_pList->GetItemTextColor(1, 2), system);

    // A column inserted later gives every row the system colours there.
    m_pList->InsertColumn(1, "Extra");
    // After the insert, the old column 7 is column 8 and keeps its green. The new column gets the
    // palette colours and a saved width of 0.
    EXPECT_EQ(m_pList->GetItemBkColor(0, 1), m_pList->palette().color(QPalette::Base));
    EXPECT_EQ(m_pList->GetItemBkColor(0, 8), QColor(Qt::green));
    EXPECT_EQ(m_pList->GetColumnState(1).savedWidth, 0);
}

TEST_F(ReportRowsTest, EmptyListShowsTheHintOfTheCurrentSixSecondSlot)
{
    // Each slot lasts 6000 ms and the two hints alternate. 0 falls in slot 0, 11999 in slot 1, and
    // 12000 in slot 2, which wraps back to the first hint.
    EXPECT_EQ(m_pList->HintText(0), "First hint");
    EXPECT_EQ(m_pList->HintText(11999), "Second hint");
    EXPECT_EQ(m_pList->HintText(12000), "First hint");

    const QPalette pal = m_pList->palette();
    // The hint colour is computed the same way here, and the grabbed viewport is scanned for an
    // exact pixel match.
    const QColor hintColour = ReadableOn(pal.color(QPalette::Link), {pal.color(QPalette::Base)});
    auto hasHintColour = [this, hintColour] {
        const QImage image = m_pList->viewport()->grab().toImage();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == hintColour)
                    return true;
            }
        }
        return false;
    };
    // Hints stay hidden until SetShowHints, and the first row hides them again.
    EXPECT_FALSE(hasHintColour());
    m_pList->SetShowHints(true);
    EXPECT_TRUE(hasHintColour());
    AddRow("a.flac");
    EXPECT_FALSE(hasHintColour());
}

}  // namespace
