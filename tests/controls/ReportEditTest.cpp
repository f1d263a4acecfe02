// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "tests/controls/ReportFixture.h"

namespace {

// Fixture for editing tests: every test starts with editing enabled and column 0 as the only
// editable column. Other columns reach the editor only through BeginEdit, or after a test adds
// them with AddEditableColumn.
class ReportEditTest : public ReportFixture
{
protected:
    // The base SetUp must run first, because it creates and shows m_pList. Before it runs the
    // pointer is empty, so the two calls below would have no list to act on.
    void SetUp() override
    {
        ReportFixture::SetUp();
        m_pList->EnableEditing(true);
        m_pList->AddEditableColumn(0);
    }

    // Returns the list's single line edit. The tests read its text, selection and visibility from
    // it.
    QLineEdit* Editor() const { return m_pList->Editor(); }
    // Sends the key to the editor rather than to the list, so it is only meaningful while an
    // editor is open.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(Editor(), key, modifiers); }
};

TEST_F(ReportEditTest, EditorSelectsTheNameUpToItsLastPoint)
{
    struct Case
    {
        QString text;
        QString selected;
    };
    // The selection runs up to the last point. "track.one.flac" selects "track.one", a name with
    // no point selects all of it, and a leading point leaves nothing to select.
    const Case cases[] = {
        {"track.one.flac", "track.one"},
        {"README", "README"},
        {".hidden", ""},
    };
    for (const Case& c : cases) {
        AddRow(c.text);
        // Rows are appended, so the newest row is at GetItemCount() - 1. BeginEdit returns true
        // when the editor opens.
        ASSERT_TRUE(m_pList->BeginEdit(m_pList->GetItemCount() - 1, 0));
        EXPECT_EQ(Editor()->selectedText(), c.selected) << c.text.toStdString();
        EXPECT_TRUE(Editor()->isVisible());
        // m_strPreEditText holds the whole cell text as it was before editing, not just the
        // selected part.
        EXPECT_EQ(m_pList->m_strPreEditText, c.text);
    }
    // Row 99 does not exist, and column 8 lies past the eight columns 0 to 7, so BeginEdit refuses
    // both.
    EXPECT_FALSE(m_pList->BeginEdit(99, 0));
    EXPECT_FALSE(m_pList->BeginEdit(0, 8));
}

TEST_F(ReportEditTest, FirstClickSelectsASecondClickOnAnEditableCellOpensTheEditor)
{
    AddRow("a.flac");
    AddRow("b.flac");
    // The first click lands on an unselected row, so it only selects the row.
    ClickCell(1, 0);
    EXPECT_FALSE(m_pList->IsEditing());
    EXPECT_EQ(m_pList->GetNextItem(RC_ITEM_SELECTED), 1);

    ClickCell(1, 2);  // not an editable column
    EXPECT_FALSE(m_pList->IsEditing());
    // Row 1 is still selected after the click on column 2, so this click on its editable cell
    // counts as the second click and opens the editor.
    ClickCell(1, 0);
    EXPECT_TRUE(m_pList->IsEditing());
    EXPECT_EQ(m_pList->EditRow(), 1);

    ClickCell(0, 0);  // a click elsewhere commits and only selects
    EXPECT_FALSE(m_pList->IsEditing());
    EXPECT_EQ(m_pList->GetNextItem(RC_ITEM_SELECTED), 0);

    ClickCell(1, 0, Qt::RightButton);  // right clicks never open it
    // Two clicks are needed so that the second lands on an already selected row, which with the
    // left button would open the editor.
    ClickCell(1, 0, Qt::RightButton);
    EXPECT_FALSE(m_pList->IsEditing());

    // With editing disabled, even a second click on a selected editable cell leaves the editor
    // closed.
    m_pList->EnableEditing(false);
    ClickCell(1, 0);
    EXPECT_FALSE(m_pList->IsEditing());
}

TEST_F(ReportEditTest, DoubleClickSelectsTheRowAndLeavesNoEditorOpen)
{
    // The double click belongs to the owner; an editor left open would take
    // the next key as a new name.
    AddRow("a.flac");
    AddRow("b.flac");
    // The first pass clicks row 0 so that row 1 starts unselected. The second pass selects row 1
    // first, so the leading press of the double click is a second click on a selected editable
    // cell.
    for (bool bSelectedBefore : {false, true}) {
        if (bSelectedBefore)
            ClickCell(1, 0);
        else
            ClickCell(0, 1);
        DoubleClickCell(1, 0);
        EXPECT_FALSE(m_pList->IsEditing()) << bSelectedBefore;
        EXPECT_EQ(m_pList->GetNextItem(RC_ITEM_SELECTED), 1) << bSelectedBefore;
        // The name is unchanged, so nothing was committed.
        EXPECT_EQ(m_pList->GetItemText(1, 0), "b.flac");
    }
}

TEST_F(ReportEditTest, UpAndDownWrapAroundTheRows)
{
    for (const char* psz : {"a.flac", "b.flac", "c.flac"})
        AddRow(psz);
    // Up from row 0 wraps to the last row, 2, and both selection and focus move with the editor.
    ASSERT_TRUE(m_pList->BeginEdit(0, 0));
    Key(Qt::Key_Up);
    EXPECT_EQ(m_pList->EditRow(), 2);
    EXPECT_EQ(m_pList->GetNextItem(RC_ITEM_SELECTED | RC_ITEM_FOCUSED), 2);
    // Down from the last row, 2, wraps back to row 0.
    Key(Qt::Key_Down);
    EXPECT_EQ(m_pList->EditRow(), 0);
    Key(Qt::Key_Down);
    EXPECT_EQ(m_pList->EditRow(), 1);
    // The editor is reloaded with the new row's full text.
    EXPECT_EQ(Editor()->text(), "b.flac");
}

TEST_F(ReportEditTest, TabMovesAmongEditableColumnsAndWraps)
{
    AddRow("a.flac");
    AddRow("b.flac");
    // The spy records every ReportEdited emission together with its row and column arguments.
    QSignalSpy edited(m_pList.get(), &CReportCtrl::ReportEdited);

    // With one editable column Tab commits and reopens the same cell.
    ASSERT_TRUE(m_pList->BeginEdit(1, 0));
    // The typed "x" replaces the selected "b", so committing gives "x.flac".
    QTest::keyClicks(Editor(), "x");
    Key(Qt::Key_Tab);
    EXPECT_EQ(edited.size(), 1);
    EXPECT_EQ(m_pList->GetItemText(1, 0), "x.flac");
    EXPECT_EQ(m_pList->EditRow(), 1);
    EXPECT_EQ(m_pList->EditColumn(), 0);

    // Column 2 becomes editable while the editor is open. Tab then moves from 0 to 2, wraps back
    // to 0, and Shift+Tab wraps backwards to 2, always on row 1.
    m_pList->AddEditableColumn(2);
    Key(Qt::Key_Tab);
    EXPECT_EQ(m_pList->EditColumn(), 2);
    Key(Qt::Key_Tab);
    EXPECT_EQ(m_pList->EditColumn(), 0);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(m_pList->EditColumn(), 2);
    EXPECT_EQ(m_pList->EditRow(), 1);
}

TEST_F(ReportEditTest, TabOnAColumnThatIsNotEditableActsAsUp)
{
    AddRow("a.flac");
    AddRow("b.flac");
    // Column 4 is not editable, yet BeginEdit opens it.
    ASSERT_TRUE(m_pList->BeginEdit(0, 4));  // the owner may open any cell
    Key(Qt::Key_Tab);
    // With two rows, moving up from row 0 wraps to row 1, and the column stays at 4.
    EXPECT_EQ(m_pList->EditRow(), 1);
    EXPECT_EQ(m_pList->EditColumn(), 4);
}

TEST_F(ReportEditTest, OnlyAChangedTextIsCommittedAndReported)
{
    AddRow("Song.flac");
    QSignalSpy edited(m_pList.get(), &CReportCtrl::ReportEdited);

    ASSERT_TRUE(m_pList->BeginEdit(0, 0));
    // Return on unchanged text closes the editor without emitting ReportEdited.
    Key(Qt::Key_Return);  // unchanged
    EXPECT_FALSE(m_pList->IsEditing());
    EXPECT_TRUE(edited.isEmpty());

    ASSERT_TRUE(m_pList->BeginEdit(0, 0));
    // "Other" replaces the selected "Song". Escape then throws the typed text away.
    QTest::keyClicks(Editor(), "Other");
    Key(Qt::Key_Escape);  // discarded
    EXPECT_EQ(m_pList->GetItemText(0, 0), "Song.flac");
    EXPECT_TRUE(edited.isEmpty());

    ASSERT_TRUE(m_pList->BeginEdit(0, 0));
    // "song" replaces "Song" and differs only in case. The test expects this to count as a change,
    // so the comparison is case-sensitive.
    QTest::keyClicks(Editor(), "song");  // only the case differs
    Key(Qt::Key_Enter);
    EXPECT_EQ(m_pList->GetItemText(0, 0), "song.flac");
    ASSERT_EQ(edited.size(), 1);
    // The spy's arguments are the row and column of the committed cell.
    EXPECT_EQ(edited[0], (QVariantList{0, 0}));
    // The text from before the edit stays available after the commit.
    EXPECT_EQ(m_pList->m_strPreEditText, "Song.flac");
    EXPECT_FALSE(m_pList->EndEdit(true));  // closed already
}

TEST_F(ReportEditTest, OwnerWritingTheOldTextBackFromTheNotificationIsSafe)
{
    AddRow("Song.flac");
    // With m_pList as the context in the same thread, the lambda runs inside the commit. The list
    // must therefore tolerate its cell being rewritten while it emits.
    QObject::connect(m_pList.get(), &CReportCtrl::ReportEdited, m_pList.get(), [this](int nRow, int nColumn) {
        m_pList->SetItemText(nRow, nColumn, m_pList->m_strPreEditText);  // a failed rename
    });
    ASSERT_TRUE(m_pList->BeginEdit(0, 0));
    QTest::keyClicks(Editor(), "New");
    Key(Qt::Key_Return);
    EXPECT_EQ(m_pList->GetItemText(0, 0), "Song.flac");
    EXPECT_FALSE(m_pList->IsEditing());
}

TEST_F(ReportEditTest, ScrollingDiscardsTheTypedText)
{
    // Sixty rows let the view scroll, which both the wheel and the scroll bar step need.
    for (int i = 0; i < 60; ++i)
        AddRow(QString("%1.flac").arg(i));
    QSignalSpy edited(m_pList.get(), &CReportCtrl::ReportEdited);
    ASSERT_TRUE(m_pList->BeginEdit(0, 0));
    QTest::keyClicks(Editor(), "changed");

    const QPoint pos = m_pList->viewport()->rect().center();
    // An angle delta of -120 is one wheel notch downwards. The event goes straight to the
    // viewport, where the list receives wheel input.
    QWheelEvent wheel(pos, m_pList->viewport()->mapToGlobal(pos), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_pList->viewport(), &wheel);
    EXPECT_FALSE(m_pList->IsEditing());
    EXPECT_FALSE(Editor()->isVisible());
    // The typed "changed" was discarded, not committed.
    EXPECT_EQ(m_pList->GetItemText(0, 0), "0.flac");

    ASSERT_TRUE(m_pList->BeginEdit(30, 0));
    QTest::keyClicks(Editor(), "changed");
    // The same rule holds when the scroll comes from the scroll bar instead of the wheel.
    m_pList->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);  // the scroll bar
    EXPECT_FALSE(m_pList->IsEditing());
    EXPECT_EQ(m_pList->GetItemText(30, 0), "30.flac");
    // Neither scroll emitted ReportEdited.
    EXPECT_TRUE(edited.isEmpty());
}

TEST_F(ReportEditTest, ListOperationsEndTheEditorImplicitly)
{
    AddRow("a.flac");
    AddRow("b.flac");
    QSignalSpy edited(m_pList.get(), &CReportCtrl::ReportEdited);

    ASSERT_TRUE(m_pList->BeginEdit(0, 0));
    QTest::keyClicks(Editor(), "c");
    // Writing any other cell commits the open edit first: "c" replaced "a", giving "c.flac" and
    // one notification.
    m_pList->SetItemText(1, 2, "X");  // commits
    EXPECT_EQ(m_pList->GetItemText(0, 0), "c.flac");
    EXPECT_EQ(edited.size(), 1);

    ASSERT_TRUE(m_pList->BeginEdit(1, 0));
    QTest::keyClicks(Editor(), "gone");
    // Deleting the row under edit drops the typed "gone" without a notification, so the count
    // stays 1 and one row remains.
    m_pList->DeleteItem(1);  // the edit row: discarded
    EXPECT_EQ(edited.size(), 1);
    EXPECT_EQ(m_pList->GetItemCount(), 1);

    ASSERT_TRUE(m_pList->BeginEdit(0, 0));
    QTest::keyClicks(Editor(), "d");
    m_pList->DeleteItems(RC_ITEM_UNSELECTED);  // discards, deletes nothing here
    // The typed "d" was discarded, so the committed "c.flac" remains.
    EXPECT_EQ(m_pList->GetItemText(0, 0), "c.flac");
    EXPECT_FALSE(m_pList->IsEditing());
}

TEST_F(ReportEditTest, SpaceIsSwallowedWhileNoEditorIsOpen)
{
    AddRow("a.flac");
    AddRow("b.flac");
    // Row 1 gets focus but not selection. Space sent to the list must not select the focused row.
    m_pList->SetItemStates(1, RC_ITEM_FOCUSED);
    m_pList->setFocus();
    QTest::keyClick(m_pList.get(), Qt::Key_Space);
    EXPECT_EQ(m_pList->GetItemCount(RC_ITEM_SELECTED), 0);

    ASSERT_TRUE(m_pList->BeginEdit(0, 0));
    // End clears the name selection, so the space is appended instead of replacing the selected
    // text.
    Key(Qt::Key_End);
    QTest::keyClicks(Editor(), " ");
    EXPECT_TRUE(Editor()->text().endsWith(' '));
}

TEST_F(ReportEditTest, CheckBoxClicksSelectTheRowAndNotifyTheParent)
{
    // Check boxes are turned on before rows are added.
    m_pList->SetExtendedStyle(LVS_EX_CHECKBOXES);
    AddRow("a.flac");
    AddRow("b.flac");
    QSignalSpy checked(m_pList.get(), &CReportCtrl::ReportCheckSelect);

    // Find the box by clicking along the cell with editing off.
    m_pList->EnableEditing(false);
    const QRect cell = m_pList->visualRect(m_pList->model()->index(1, 0));
    QPoint box;
    // Clicks along the vertical middle of row 1's cell, one pixel at a time, until a click checks
    // the row. The first such x is kept, and the loop stops once box is set.
    for (int x = cell.left(); x < cell.right() && box.isNull(); ++x) {
        QTest::mouseClick(m_pList->viewport(), Qt::LeftButton, {}, QPoint(x, cell.center().y()));
        if (m_pList->GetItemStates(1) & RC_ITEM_CHECKED)
            box = QPoint(x, cell.center().y());
    }
    ASSERT_FALSE(box.isNull()) << "no check box found";
    // Only the click that checked the box notified, passing row 1 and the left-button-down
    // message.
    ASSERT_EQ(checked.size(), 1);
    EXPECT_EQ(checked[0], (QVariantList{1, RC_MSG_LBUTTONDOWN}));
    // The box click also selected and focused the row.
    EXPECT_EQ(m_pList->GetItemStates(1), RC_ITEM_SELECTED | RC_ITEM_CHECKED | RC_ITEM_FOCUSED);

    // On a selected, focused row of an editable column the check handling
    // takes the click, so the editor stays closed.
    m_pList->EnableEditing(true);
    // A second click on the box unchecks it and notifies again, with no editor opened.
    QTest::mouseClick(m_pList->viewport(), Qt::LeftButton, {}, box);
    EXPECT_FALSE(m_pList->GetItemStates(1) & RC_ITEM_CHECKED);
    EXPECT_EQ(checked.size(), 2);
    EXPECT_FALSE(m_pList->IsEditing());

    m_pList->SetCheckMode(3);  // read-only check boxes
    // In check mode 3 the click changes nothing and sends no further notification.
    QTest::mouseClick(m_pList->viewport(), Qt::LeftButton, {}, box);
    EXPECT_FALSE(m_pList->GetItemStates(1) & RC_ITEM_CHECKED);
    EXPECT_EQ(checked.size(), 2);
}

}  // namespace
