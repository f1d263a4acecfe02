// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "tests/controls/ReportFixture.h"

namespace {

// An action of the header menu as the user sees it. The defaulted == lets whole menus be compared
// at once.
struct MenuEntry
{
    QString text;
    bool separator;
    bool enabled;
    bool checked;
    bool operator==(const MenuEntry&) const = default;
};

class ReportColumnsTest : public ReportFixture
{
protected:
    // Right-clicks the header over the column and, while the menu is open,
    // records its entries and picks the one titled strPick (none when empty).
    std::vector<MenuEntry> UseHeaderMenu(int nOverColumn, const QString& strPick)
    {
        std::vector<MenuEntry> entries;
        // The sendEvent below returns only once the menu closes, so the inspection is queued first
        // and runs while the menu is open.
        QTimer::singleShot(0, [&] {
            auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(pMenu, nullptr);
            QAction* pPick = nullptr;
            for (QAction* pAction : pMenu->actions()) {
                entries.push_back(
                    {pAction->text(), pAction->isSeparator(), pAction->isEnabled(), pAction->isChecked()});
                if (pAction->text() == strPick)
                    pPick = pAction;
            }
            if (pPick) {
                // Making the action active and pressing Return triggers it the way a user would.
                pMenu->setActiveAction(pPick);
                QTest::keyClick(pMenu, Qt::Key_Return);
            } else {
                // Escape closes the menu without a choice, which lets the blocked sendEvent
                // return.
                QTest::keyClick(pMenu, Qt::Key_Escape);
            }
        });
        QHeaderView* pHeader = m_pList->header();
        // The point lies 5 pixels into the column's section, halfway down the header, in viewport
        // coordinates; the event needs it in global coordinates too.
        const QPoint pos(pHeader->sectionViewportPosition(nOverColumn) + 5, pHeader->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, pHeader->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(pHeader->viewport(), &event);
        return entries;
    }

    // Where the column sits on screen, counted from the left, as opposed to its logical number.
    int VisualIndex(int nColumn) const { return m_pList->header()->visualIndex(nColumn); }

    void DragSection(int nColumn, int nToX)
    {
        QWidget* pViewport = m_pList->header()->viewport();
        // The press lands 20 pixels inside the section, away from its dividers, so it starts a
        // move rather than a resize.
        const QPoint from(m_pList->header()->sectionViewportPosition(nColumn) + 20, 5);
        auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
            QMouseEvent event(type, pos, pViewport->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(pViewport, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // Each step is at most 10 pixels and never passes nToX. For example, from x 25 to 0 the
        // moves go to 25, 15 and 5.
        for (int x = from.x(); x != nToX; x += (nToX > x ? 1 : -1) * std::min(10, std::abs(nToX - x)))
            send(QEvent::MouseMove, QPoint(x, 5), Qt::LeftButton);
        // The loop stops before it sends nToX itself, so the last move and the release happen
        // there.
        send(QEvent::MouseMove, QPoint(nToX, 5), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, QPoint(nToX, 5), Qt::NoButton);
    }
};

TEST_F(ReportColumnsTest, HeaderMenuListsColumnsAndHidesAndShowsThem)
{
    // A width is set before hiding so the test can check that showing brings that exact width
    // back.
    m_pList->SetColumnWidth(6, 123);
    const std::vector<MenuEntry> entries = UseHeaderMenu(2, "Frequency");
    // Every column is listed in logical order, with a separator after Type. Name and Path are
    // checked but disabled, so they cannot be hidden.
    const std::vector<MenuEntry> expected = {
        {"Name", false, false, true},    {"Path", false, false, true},     {"Type", false, true, true},
        {"", true, true, false},         {"Size(MB)", false, true, true},  {"Last Modified", false, true, true},
        {"Duration", false, true, true}, {"Frequency", false, true, true}, {"Channel", false, true, true},
    };
    EXPECT_EQ(entries, expected);

    // Hidden: no width, at the far left, its width remembered.
    EXPECT_FALSE(m_pList->IsColumnVisible(6));
    EXPECT_EQ(m_pList->GetColumnWidth(6), 0);
    EXPECT_EQ(m_pList->GetColumnState(6).savedWidth, 123);
    // The hidden column moves to the far left, which shifts columns 0 to 5 one place right;
    // Channel stays last.
    EXPECT_EQ(VisualIndex(6), 0);
    EXPECT_EQ(VisualIndex(0), 1);
    EXPECT_EQ(VisualIndex(7), 7);

    const std::vector<MenuEntry> again = UseHeaderMenu(0, "Frequency");
    ASSERT_EQ(again.size(), 9u);
    // Entry 7 is Frequency: the separator makes the menu index one more than the column number 6.
    EXPECT_FALSE(again[7].checked);
    // Shown: width back, at the right end.
    EXPECT_TRUE(m_pList->IsColumnVisible(6));
    EXPECT_EQ(m_pList->GetColumnWidth(6), 123);
    // Shown again, Frequency goes to the right end, and Channel, which was last, moves one place
    // left.
    EXPECT_EQ(VisualIndex(6), 7);
    EXPECT_EQ(VisualIndex(7), 6);
}

TEST_F(ReportColumnsTest, KeyboardContextMenuOnTheHeaderOpensNothing)
{
    bool bOpened = false;
    // If a popup did open, the timer closes it so the test cannot hang; the processEvents call
    // below gives the timer its turn.
    QTimer::singleShot(0, [&] {
        if (QWidget* pPopup = QApplication::activePopupWidget()) {
            bOpened = true;
            pPopup->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(m_pList->header()->viewport(), &event);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bOpened);
}

TEST_F(ReportColumnsTest, HiddenColumnsRefuseWidthChangesAndGatherAtTheLeft)
{
    m_pList->ShowColumn(5, false);
    m_pList->ShowColumn(3, false);
    // The column hidden last sits leftmost, and the earlier hidden one moves right by one.
    EXPECT_EQ(VisualIndex(3), 0);
    EXPECT_EQ(VisualIndex(5), 1);

    EXPECT_FALSE(m_pList->SetColumnWidth(3, 200));
    AddRow("a rather long name for a file.flac");
    // Fitting all columns (-1) leaves the hidden one at zero width and does not touch the width it
    // will get back.
    m_pList->AutoSizeColumns(-1, true);
    EXPECT_EQ(m_pList->GetColumnWidth(3), 0);
    EXPECT_EQ(m_pList->GetColumnState(3).savedWidth, 85);

    // A drag on the left edge, where the hidden columns sit, resizes none of them.
    QWidget* pViewport = m_pList->header()->viewport();
    // The press is at x 1, where the zero-width hidden sections are stacked.
    QTest::mousePress(pViewport, Qt::LeftButton, {}, QPoint(1, 5));
    QTest::mouseMove(pViewport, QPoint(60, 5));
    QTest::mouseRelease(pViewport, Qt::LeftButton, {}, QPoint(60, 5));
    EXPECT_FALSE(m_pList->IsColumnVisible(3));
    EXPECT_EQ(m_pList->GetColumnWidth(3), 0);

    // Hiding twice keeps the width to give back; showing restores it.
    m_pList->ShowColumn(3, false);
    m_pList->ShowColumn(3, true);
    EXPECT_EQ(m_pList->GetColumnWidth(3), 85);
    EXPECT_EQ(VisualIndex(3), 7);
}

TEST_F(ReportColumnsTest, DividerDoubleClickFitsTheContentsOnly)
{
    // "Channel" is wider than the "2" below it: the list's own reaction would
    // first fit the title, then ours the contents.
    AddRow("a.flac");
    QHeaderView* pHeader = m_pList->header();
    QSignalSpy resized(pHeader, &QHeaderView::sectionResized);
    // Emitting the signal directly stands in for a double click on Channel's divider.
    emit pHeader->sectionHandleDoubleClicked(7);

    const int nWidth = m_pList->GetColumnWidth(7);
    // The fitted width is below the title's size hint, so the contents decided it and not the
    // title.
    EXPECT_LT(nWidth, pHeader->sectionSizeHint(7));
    ASSERT_FALSE(resized.isEmpty());
    // The third argument of sectionResized is the new size. Since every resize already has the
    // final width, no intermediate fit to the title happened.
    for (const QList<QVariant>& change : resized)
        EXPECT_EQ(change.at(2).toInt(), nWidth) << "the title was fitted first";
}

TEST_F(ReportColumnsTest, FittingMeasuresRowsFarFromTheView)
{
    // This row is the widest, and after scrolling to the bottom it is far outside the drawn rows,
    // so fitting must measure rows it does not show.
    const QString strLong = QString(120, QChar(u'W')) + ".flac";
    AddRow(strLong);
    for (int i = 0; i < 1500; ++i)
        AddRow("a.flac");
    m_pList->scrollToBottom();
    m_pList->AutoSizeColumns(0, false);
    EXPECT_GE(m_pList->GetColumnWidth(0), m_pList->fontMetrics().horizontalAdvance(strLong));
}

TEST_F(ReportColumnsTest, ColumnDroppedAmongHiddenOnesLandsAtTheLeftmostVisiblePlace)
{
    m_pList->ShowColumn(4, false);
    m_pList->ShowColumn(5, false);
    ASSERT_EQ(VisualIndex(5), 0);
    ASSERT_EQ(VisualIndex(4), 1);
    ASSERT_EQ(VisualIndex(0), 2);

    // The drag ends at x 0, over the hidden columns, but Channel lands after them, ahead of Name.
    DragSection(7, 0);
    EXPECT_EQ(VisualIndex(5), 0);
    EXPECT_EQ(VisualIndex(4), 1);
    EXPECT_EQ(VisualIndex(7), 2);
    EXPECT_EQ(VisualIndex(0), 3);
}

TEST_F(ReportColumnsTest, EnsureColumnVisibleScrollsOnlyWhenNeeded)
{
    // At 300 pixels wide, Channel lies beyond the right edge of the view.
    m_pList->resize(300, 200);
    QCoreApplication::processEvents();
    QScrollBar* pBar = m_pList->horizontalScrollBar();
    const int nClient = m_pList->viewport()->width();
    const int nLeft7 = m_pList->header()->sectionPosition(7);

    m_pList->EnsureColumnVisible(7, false);
    // Scrolling with false puts Channel's right edge at the view's right edge.
    EXPECT_EQ(pBar->value(), nLeft7 + 88 - nClient);  // right edge brought in
    m_pList->EnsureColumnVisible(7, true);
    // A column that is already fully visible does not scroll the view.
    EXPECT_EQ(pBar->value(), nLeft7 + 88 - nClient);  // already there
    m_pList->EnsureColumnVisible(1, true);
    EXPECT_EQ(pBar->value(), 150);  // Path's left edge at the view's left
}

}  // namespace
