// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/ReportCtrl.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelection>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <numeric>

#include "platform/Tick.h"
#include "ui/controls/ReportItemDelegate.h"
#include "ui/controls/ReportModel.h"
#include "ui/controls/ReportSort.h"
#include "ui/controls/ThemeColours.h"

namespace {

// Enough to tell the rows apart without hiding the text, on light and dark bases.
constexpr double kSortTint = 0.08;
// The weight given to kInvalidHue when blending it into the base colour for rows the policy calls
// invalid.
constexpr double kInvalidTint = 0.12;
const QColor kInvalidHue(255, 0, 128);

// The two selection bits, which SetAllItemStates gathers into one selection change instead of
// applying row by row.
constexpr uint32_t kSelectionFlags = RC_ITEM_SELECTED | RC_ITEM_UNSELECTED;

}  // namespace

// The model and delegate get this control as parent, so Qt's parent ownership deletes them with
// it.
CReportCtrl::CReportCtrl(QWidget* pParent)
    : QTreeView(pParent), m_pModel(new CReportModel(this)), m_pDelegate(new CReportItemDelegate(this))
{
    setModel(m_pModel);
    setItemDelegate(m_pDelegate);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Uniform heights let the view take one row's height for all rows instead of measuring each
    // one.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Qt's built-in editing is off; only the control's own edit handling edits cells.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QHeaderView* pHeader = header();
    // The first column is made movable as well, which takes effect once SetExtendedStyle enables
    // column dragging.
    pHeader->setStretchLastSection(false);
    pHeader->setSectionsMovable(false);
    pHeader->setFirstSectionMovable(true);
    // Header clicks and the sort arrow start off; SetSortable turns both on together.
    pHeader->setSectionsClickable(false);
    pHeader->setSortIndicatorShown(false);
    // Section -1 means no column shows a sort arrow.
    pHeader->setSortIndicator(-1, Qt::AscendingOrder);
    // Fitting a column to its contents measures every row, not only those
    // near the view, so a long text far from it is not cut.
    pHeader->setResizeContentsPrecision(-1);
    // Events of the header's viewport pass through this control's eventFilter first.
    pHeader->viewport()->installEventFilter(this);
    connect(pHeader, &QHeaderView::sectionClicked, this, &CReportCtrl::OnColumnClick);
    connect(pHeader, &QHeaderView::sectionMoved, this, &CReportCtrl::OnSectionMoved);
    // A divider double click fits the column to its contents only, and never
    // touches a hidden column: the tree view's own fit (contents and title)
    // must go. A disconnect removes only a connection made in its own form,
    // by name or by member pointer, and Qt may use either.
    const bool bOwnFitRemoved =
        disconnect(pHeader, SIGNAL(sectionHandleDoubleClicked(int)), this, SLOT(resizeColumnToContents(int))) ||
        disconnect(pHeader, &QHeaderView::sectionHandleDoubleClicked, this, &QTreeView::resizeColumnToContents);
    // Only a warning is given: the replacement below is connected either way, so both fits could
    // then run on one double click.
    if (!bOwnFitRemoved)
        qWarning("CReportCtrl: the tree view's own divider double-click fit is still connected");
    // Passing false means the column titles are not measured.
    connect(pHeader, &QHeaderView::sectionHandleDoubleClicked, this,
            [this](int nColumn) { AutoSizeColumns(nColumn, false); });

    // Scrolling by the user discards an open edit; scrolling by the program
    // (keeping the current row in view) does not.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { EndEdit(false); });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this] { EndEdit(false); });
}

CReportCtrl::~CReportCtrl() = default;

// ---------------------------------------------------------------- appearance

void CReportCtrl::SetPolicy(ReportPolicy policy)
{
    // The viewport is repainted so that the new hints show at once.
    m_policy = std::move(policy);
    viewport()->update();
}

void CReportCtrl::SetShowHints(bool bShow)
{
    m_bShowHints = bShow;
    viewport()->update();
}

uint32_t CReportCtrl::SetExtendedStyle(uint32_t nStyle)
{
    const uint32_t nPrevious = m_nExtendedStyle;
    // Full-row selection and sub-item images are always forced on, and the value returned next
    // time includes them.
    m_nExtendedStyle = nStyle | LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES;
    m_pModel->SetCheckBoxes((m_nExtendedStyle & LVS_EX_CHECKBOXES) != 0);
    m_pModel->SetInfoTips((m_nExtendedStyle & LVS_EX_INFOTIP) != 0);
    header()->setSectionsMovable((m_nExtendedStyle & LVS_EX_HEADERDRAGDROP) != 0);
    return nPrevious;
}

QList<QIcon> CReportCtrl::SetImageList(const QList<QIcon>& images)
{
    QList<QIcon> previous = m_pModel->SmallImages();
    m_pModel->SetSmallImages(images);
    viewport()->update();
    return previous;
}

QList<QIcon> CReportCtrl::SetHeaderImageList(const QList<QIcon>& images)
{
    QList<QIcon> previous = m_pModel->HeaderImages();
    m_pModel->SetHeaderImages(images);
    header()->viewport()->update();
    return previous;
}

// Header image indices refer to the small images unless a header list was set; the first call
// copies the small images into an empty header list.
void CReportCtrl::SetHeaderImage(int nColumn, int nImage)
{
    if (!m_pModel->IsColumn(nColumn))
        return;
    if (m_pModel->HeaderImages().isEmpty())
        m_pModel->SetHeaderImages(m_pModel->SmallImages());
    m_pModel->SetHeaderImage(nColumn, nImage);
}

bool CReportCtrl::SetSortable(bool bSortable)
{
    // A hidden header cannot be clicked, so the call returns false and changes nothing.
    if (header()->isHidden())
        return false;
    header()->setSectionsClickable(bSortable);
    header()->setSortIndicatorShown(bSortable);
    header()->viewport()->update();
    return true;
}

CReportCtrl::SortArrow CReportCtrl::HeaderSortArrow(int nColumn) const
{
    if (nColumn < 0 || header()->sortIndicatorSection() != nColumn)
        return SortArrow::None;
    return header()->sortIndicatorOrder() == Qt::AscendingOrder ? SortArrow::Ascending : SortArrow::Descending;
}

QString CReportCtrl::HintText(uint32_t nTickCount) const
{
    const QStringList& hints = m_policy.hints;
    // Rotates through the hints, one per 6000 ticks. Example: three hints at tick count 13000 give
    // 13000 / 6000 = 2 and 2 % 3 = 2, so the third hint.
    return hints.isEmpty() ? QString() : hints[nTickCount / 6000 % hints.size()];
}

void CReportCtrl::paintEvent(QPaintEvent* pEvent)
{
    QTreeView::paintEvent(pEvent);
    // Drawn only on an empty list, and after the tree view so that the text lies over the empty
    // viewport.
    if (m_bShowHints && m_pModel->rowCount() == 0)
        PaintHints();
}

void CReportCtrl::PaintHints()
{
    // The viewport already starts below the header.
    QPainter painter(viewport());
    // 15.6 pt beside the 8 pt the windows were designed with: it grows with
    // the desktop's font.
    constexpr double kHintScale = 15.6 / 8.0;
    QFont font(QStringLiteral("Trebuchet MS"));
    // Example: an 8 pt widget font gives 15.6 pt, and a 10 pt one gives 19.5 pt.
    font.setPointSizeF(this->font().pointSizeF() * kHintScale);
    painter.setFont(font);
    const QString strText = HintText(GetTickCount());
    QRect area = viewport()->rect();
    // The text's top sits one line height above the viewport's middle. Example: viewport height
    // 300 and line height 20 put the top at 130.
    area.setTop(area.top() + area.height() / 2 - painter.fontMetrics().height());
    const QPalette pal = palette();
    // The link colour is adjusted for contrast with the base colour, and opaque mode fills the
    // base colour behind the glyphs.
    painter.setPen(ReadableOn(pal.color(QPalette::Link), {pal.color(QPalette::Base)}));
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(pal.color(QPalette::Base));
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip, strText);
}

// ------------------------------------------------------------------- columns

int CReportCtrl::GetColumnCount() const
{
    return m_pModel->columnCount();
}

int CReportCtrl::InsertColumn(int nIndex, const QString& strTitle, int nFormat, int nWidth)
{
    // An open edit is ended before the columns change under it.
    EndEdit(true);
    const QPalette pal = palette();
    // The new cells take the palette's current text and base colours.
    const int nColumn = m_pModel->InsertColumn(nIndex, strTitle, nFormat, pal.color(QPalette::Text).rgb(),
                                               pal.color(QPalette::Base).rgb());
    // m_columnStates runs index for index with the model's columns. A negative width is stored as
    // 0 and leaves the header's default size, and savedPosition starts at -1.
    m_columnStates.insert(m_columnStates.begin() + nColumn, ColumnState{true, std::max(nWidth, 0), -1});
    if (nWidth >= 0)
        header()->resizeSection(nColumn, nWidth);
    return nColumn;
}

bool CReportCtrl::IsColumnVisible(int nColumn) const
{
    return m_pModel->IsColumn(nColumn) && m_columnStates[nColumn].visible;
}

ColumnState CReportCtrl::GetColumnState(int nColumn) const
{
    return m_pModel->IsColumn(nColumn) ? m_columnStates[nColumn] : ColumnState{};
}

int CReportCtrl::GetColumnWidth(int nColumn) const
{
    // A hidden column reports 0, not the size the header still keeps for it.
    return IsColumnVisible(nColumn) ? header()->sectionSize(nColumn) : 0;
}

bool CReportCtrl::SetColumnWidth(int nColumn, int nWidth)
{
    if (!IsColumnVisible(nColumn))
        return false;
    // Negative widths become 0; hidden columns are refused above.
    header()->resizeSection(nColumn, std::max(nWidth, 0));
    return true;
}

bool CReportCtrl::ShowColumn(int nColumn, bool bShow)
{
    if (!m_pModel->IsColumn(nColumn))
        return false;
    ColumnState& state = m_columnStates[nColumn];
    // Hiding twice would lose the width to give back; showing a shown column
    // would reset its width.
    if (state.visible == bShow)
        return true;

    // Updates are paused so that the reorder and the resize paint once.
    setUpdatesEnabled(false);
    const int nCount = GetColumnCount();
    std::vector<int> order = GetDisplayOrder();

    // nPlace is the display slot the column occupies as it is swapped along.
    int nPlace = -1;
    if (bShow) {
        // Travel right past hidden columns, and past visible ones beyond the
        // saved bound (always, for a column hidden here).
        for (int i = 0; i < nCount; ++i) {
            // A column hidden here has savedPosition == nCount, so no visible column is skipped
            // and it is swapped to the right end. Example: [A(hidden), B, C, D] with A shown
            // becomes [B, C, D, A].
            if (nPlace < 0) {
                if (order[i] == nColumn)
                    nPlace = i;
                continue;
            }
            if (i > state.savedPosition && m_columnStates[order[i]].visible)
                continue;
            std::swap(order[nPlace], order[i]);
            nPlace = i;
        }
    } else {
        // Hidden columns gather at the left end.
        for (int i = nCount - 1; i >= 0; --i) {
            if (nPlace < 0) {
                if (order[i] == nColumn) {
                    state.savedPosition = nCount;
                    nPlace = i;
                }
                continue;
            }
            std::swap(order[i], order[nPlace]);
            nPlace = i;
        }
    }
    // ApplyDisplayOrder raises m_bMovingSections, so OnSectionMoved ignores these moves.
    ApplyDisplayOrder(order);

    if (bShow) {
        state.visible = true;
        header()->showSection(nColumn);
        // Restores the width saved when the column was hidden, keeping only its low 16 bits.
        header()->resizeSection(nColumn, state.savedWidth & 0xFFFF);
    } else {
        // The width is read before hideSection, because the header reports 0 for a hidden section.
        const int nWidth = header()->sectionSize(nColumn);
        header()->hideSection(nColumn);
        state.visible = false;
        state.savedWidth = nWidth;
    }
    setUpdatesEnabled(true);
    return true;
}

// Gives the logical column in each display slot, from left to right.
std::vector<int> CReportCtrl::GetDisplayOrder() const
{
    std::vector<int> order;
    for (int v = 0; v < GetColumnCount(); ++v)
        order.push_back(header()->logicalIndex(v));
    return order;
}

// Accepts only a permutation of 0..count-1. With 3 columns, {2,0,1} passes; {0,0,2} fails the sort
// check at index 1; {0,1} passes that check but fails the size check.
bool CReportCtrl::SetDisplayOrder(const std::vector<int>& order)
{
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int c = 0; c < static_cast<int>(sorted.size()); ++c)
        if (sorted[static_cast<size_t>(c)] != c)
            return false;
    if (static_cast<int>(order.size()) != GetColumnCount())
        return false;
    ApplyDisplayOrder(order);
    return true;
}

// Fills the slots from left to right. A filled slot is final, and later moves take columns only
// from further right, so they never disturb it.
void CReportCtrl::ApplyDisplayOrder(const std::vector<int>& order)
{
    m_bMovingSections = true;
    for (int v = 0; v < static_cast<int>(order.size()); ++v) {
        const int nFrom = header()->visualIndex(order[v]);
        if (nFrom != v)
            header()->moveSection(nFrom, v);
    }
    m_bMovingSections = false;
}

// Only user drags reach the code below, since the program's own moves raise m_bMovingSections.
void CReportCtrl::OnSectionMoved(int nLogical, int, int nNewVisual)
{
    if (m_bMovingSections)
        return;
    EndEdit(false);
    // A column dropped among the hidden ones lands at the leftmost visible
    // place instead, so hidden columns stay at the left.
    int nLeftmostVisible = GetColumnCount();
    for (int v = 0; v < GetColumnCount(); ++v) {
        const int nColumn = header()->logicalIndex(v);
        if (nColumn != nLogical && m_columnStates[nColumn].visible) {
            nLeftmostVisible = v;
            break;
        }
    }
    const int nTarget = nLeftmostVisible - 1;
    if (nNewVisual < nTarget) {
        m_bMovingSections = true;
        header()->moveSection(nNewVisual, nTarget);
        m_bMovingSections = false;
    }
}

bool CReportCtrl::AutoSizeColumns(int nColumn, bool bUseHeader)
{
    // A negative column means every column. Hidden columns are skipped, and the result is always
    // true.
    const int nFirst = nColumn < 0 ? 0 : nColumn;
    const int nLast = nColumn < 0 ? GetColumnCount() - 1 : nColumn;
    for (int c = nFirst; c <= nLast; ++c) {
        if (!IsColumnVisible(c))
            continue;
        // The width is at least the header's minimum section size; with bUseHeader it is also at
        // least the title's size hint.
        int nWidth = std::max(sizeHintForColumn(c), header()->minimumSectionSize());
        if (bUseHeader)
            nWidth = std::max(nWidth, header()->sectionSizeHint(c));
        SetColumnWidth(c, nWidth);
    }
    return true;
}

bool CReportCtrl::EnsureColumnVisible(int nColumn, bool bPartialOK)
{
    if (!m_pModel->IsColumn(nColumn))
        return false;
    // Section positions are content coordinates; subtracting the scroll value gives viewport
    // positions.
    const int nLeft = header()->sectionPosition(nColumn);
    const int nRight = nLeft + GetColumnWidth(nColumn);
    const int nScroll = horizontalScrollBar()->value();
    const int nClientRight = viewport()->width();
    // With bPartialOK, any overlap with the viewport is enough.
    if (bPartialOK && nLeft - nScroll < nClientRight && nRight - nScroll > 0)
        return true;
    // By default the column's left edge is scrolled to the viewport's left. A column that fits and
    // already starts inside is scrolled only until its right edge shows. Example: viewport 400,
    // scroll 0, column 300 to 500 gives delta 100.
    int nDelta = nLeft - nScroll;
    if (nRight - nLeft <= nClientRight && nLeft - nScroll >= 0) {
        if (nRight - nScroll <= nClientRight)
            return true;
        nDelta = nRight - nScroll - nClientRight;
    }
    horizontalScrollBar()->setValue(nScroll + nDelta);
    return true;
}

bool CReportCtrl::IsOnSectionDivider(const QPoint& pos) const
{
    const QHeaderView* pHeader = header();
    const int nColumn = pHeader->logicalIndexAt(pos.x());
    if (nColumn < 0)
        return false;
    // A point within the style's grip margin of the column's right edge counts as on the divider.
    const int nGrip = pHeader->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, pHeader);
    const int nLeft = pHeader->sectionViewportPosition(nColumn);
    const int nRight = nLeft + pHeader->sectionSize(nColumn);
    if (nRight - pos.x() <= nGrip)
        return true;
    // The left edge is the divider of the visible column before it, if any.
    for (int v = pHeader->visualIndex(nColumn) - 1; v >= 0; --v) {
        if (!pHeader->isSectionHidden(pHeader->logicalIndex(v)))
            return pos.x() - nLeft < nGrip;
    }
    return false;
}

void CReportCtrl::FillHeaderMenu(QMenu& menu) const
{
    for (int c = 0; c < GetColumnCount(); ++c) {
        const ReportColumnPolicy& policy = m_policy.Column(c);
        if (policy.separatorBefore)
            menu.addSeparator();
        // Titles are cut to 511 characters in the menu.
        QAction* pAction = menu.addAction(m_pModel->ColumnTitle(c).left(511));
        pAction->setData(c);
        pAction->setCheckable(true);
        pAction->setChecked(IsColumnVisible(c));
        // A column that may not be hidden still shows its state but cannot be toggled.
        pAction->setEnabled(policy.hideable);
    }
}

void CReportCtrl::OnHeaderContextMenu(const QPoint& globalPos)
{
    QMenu menu(this);
    FillHeaderMenu(menu);
    if (QAction* pChosen = menu.exec(globalPos)) {
        const int nColumn = pChosen->data().toInt();
        // A cancelled menu returns nullptr and changes nothing.
        ShowColumn(nColumn, !IsColumnVisible(nColumn));
    }
}

// ---------------------------------------------------------------------- rows

int CReportCtrl::InsertItem(int nIndex, const QString& strText, void* pOwnerData, int nImage)
{
    EndEdit(true);
    const QPalette pal = palette();
    return m_pModel->InsertRow(nIndex, strText, pOwnerData, nImage, pal.color(QPalette::Text).rgb(),
                               pal.color(QPalette::Base).rgb());
}

void CReportCtrl::DeleteItem(int nRow, bool bSelectNext)
{
    // The argument is false only when the edited row itself is deleted.
    EndEdit(nRow != m_nEditRow);
    if (!m_pModel->IsRow(nRow))
        return;
    // The next row is selected before the removal, so it then sits at nRow. Example: deleting row
    // 3 of rows 0-5 leaves the old row 4 selected as row 3.
    if (bSelectNext && m_pModel->IsRow(nRow + 1))
        SetItemStates(nRow + 1, RC_ITEM_SELECTED);
    m_pModel->RemoveRows(nRow, 1);
}

int CReportCtrl::DeleteItems(uint32_t nFilter)
{
    EndEdit(false);
    setUpdatesEnabled(false);
    int nDeleted = 0;
    // RC_ITEM_ALL removes every row whatever other bits are set.
    if (nFilter & RC_ITEM_ALL) {
        nDeleted = m_pModel->rowCount();
        m_pModel->RemoveAllRows();
    } else {
        const std::vector<char> selected = SelectedRowMask();
        // All matches are decided before any removal, so the removals cannot change which rows
        // match.
        std::vector<char> doomed(selected.size());
        for (int r = 0; r < m_pModel->rowCount(); ++r)
            doomed[r] = Matches(nFilter, StatesOf(r, selected[r]));
        // Remove runs from the bottom so the indices above stay valid.
        for (int r = m_pModel->rowCount() - 1; r >= 0;) {
            if (!doomed[r]) {
                --r;
                continue;
            }
            int nTop = r;
            while (nTop > 0 && doomed[nTop - 1])
                --nTop;
            m_pModel->RemoveRows(nTop, r - nTop + 1);
            nDeleted += r - nTop + 1;
            r = nTop - 1;
        }
    }
    setUpdatesEnabled(true);
    return nDeleted;
}

QString CReportCtrl::GetItemText(int nRow, int nColumn) const
{
    return m_pModel->CellText(nRow, nColumn);
}

bool CReportCtrl::SetItemText(int nRow, int nColumn, const QString& strText)
{
    EndEdit(true);
    if (!m_pModel->IsRow(nRow) || !m_pModel->IsColumn(nColumn))
        return false;
    m_pModel->SetCellText(nRow, nColumn, strText);
    return true;
}

bool CReportCtrl::SetItemToolTip(int nRow, int nColumn, const QString& strTip)
{
    if (!m_pModel->IsRow(nRow) || !m_pModel->IsColumn(nColumn))
        return false;
    m_pModel->SetCellTip(nRow, nColumn, strTip);
    return true;
}

bool CReportCtrl::SetItemNumber(int nRow, int nColumn, double dValue, int nDecimals)
{
    QString strText;
    if (nDecimals >= 0) {
        // Example: 2.5 with 2 decimals gives "2.50".
        strText = QString::asprintf("%.*f", nDecimals, dValue);
    } else {
        // Example: 2.5 gives "2.500000", which is trimmed to "2.5", and 3.0 is trimmed to "3".
        strText = QString::asprintf("%f", dValue);
        while (strText.endsWith(u'0'))
            strText.chop(1);
        while (strText.endsWith(u'.'))
            strText.chop(1);
    }
    // Goes through SetItemText, so the same range checks and edit ending apply.
    return SetItemText(nRow, nColumn, strText);
}

bool CReportCtrl::SetItemImage(int nRow, int nColumn, int nImage)
{
    if (!m_pModel->IsRow(nRow) || !m_pModel->IsColumn(nColumn))
        return false;
    m_pModel->SetCellImage(nRow, nColumn, nImage);
    return true;
}

int CReportCtrl::GetItemImage(int nRow, int nColumn) const
{
    return m_pModel->CellImage(nRow, nColumn);
}

void CReportCtrl::SetItemData(int nRow, void* pOwnerData)
{
    if (m_pModel->IsRow(nRow))
        m_pModel->Record(nRow).ownerData = pOwnerData;
}

void* CReportCtrl::GetItemData(int nRow) const
{
    return m_pModel->IsRow(nRow) ? m_pModel->Record(nRow).ownerData : nullptr;
}

void CReportCtrl::SetItemTextColor(int nRow, int nColumn, QColor color, bool bRedraw)
{
    SetCellColours(nRow, nColumn, color, true, bRedraw);
}

void CReportCtrl::SetItemBkColor(int nRow, int nColumn, QColor color, bool bRedraw)
{
    SetCellColours(nRow, nColumn, color, false, bRedraw);
}

QColor CReportCtrl::GetItemTextColor(int nRow, int nColumn) const
{
    if (!m_pModel->IsRow(nRow) || !m_pModel->IsColumn(nColumn))
        return {};
    // A row or column out of range gives an invalid QColor.
    return QColor::fromRgb(m_pModel->Record(nRow).textColors[nColumn]);
}

QColor CReportCtrl::GetItemBkColor(int nRow, int nColumn) const
{
    if (!m_pModel->IsRow(nRow) || !m_pModel->IsColumn(nColumn))
        return {};
    return QColor::fromRgb(m_pModel->Record(nRow).backColors[nColumn]);
}

void CReportCtrl::SetCellColours(int nRow, int nColumn, QColor color, bool bText, bool bRedraw)
{
    // An invalid colour stands for the palette's text or base colour.
    if (!color.isValid())
        color = palette().color(bText ? QPalette::Text : QPalette::Base);
    const QRgb rgb = color.rgb();
    // A row out of range means every row, and a column out of range every column. Example:
    // SetItemBkColor(-1, 2, red) colours column 2 of all rows.
    const bool bAllRows = !m_pModel->IsRow(nRow);
    const bool bAllColumns = !m_pModel->IsColumn(nColumn);
    const int nFirstRow = bAllRows ? 0 : nRow;
    const int nLastRow = bAllRows ? m_pModel->rowCount() - 1 : nRow;
    for (int r = nFirstRow; r <= nLastRow; ++r) {
        std::vector<QRgb>& colors = bText ? m_pModel->Record(r).textColors : m_pModel->Record(r).backColors;
        if (bAllColumns)
            std::fill(colors.begin(), colors.end(), rgb);
        else
            colors[nColumn] = rgb;
    }
    // Without bRedraw the stored colours change but no repaint is requested.
    if (bRedraw)
        m_pModel->ColoursChanged(nFirstRow, nLastRow);
}

// -------------------------------------------------------------------- states

bool CReportCtrl::Matches(uint32_t nFilter, uint32_t nStates)
{
    // Every bit of the filter must be set, and 0 matches nothing. Example: SELECTED|CHECKED
    // matches only rows that are both.
    if (nFilter & RC_ITEM_ALL)
        return true;
    return nFilter != 0 && (nStates & nFilter) == nFilter;
}

uint32_t CReportCtrl::StatesOf(int nRow, bool bSelected) const
{
    // Each row carries exactly one bit of each pair: selected or unselected, checked or unchecked,
    // focused or unfocused. Without checkboxes every row counts as unchecked.
    uint32_t nStates = bSelected ? RC_ITEM_SELECTED : RC_ITEM_UNSELECTED;
    nStates |= m_pModel->HasCheckBoxes() && m_pModel->IsChecked(nRow) ? RC_ITEM_CHECKED : RC_ITEM_UNCHECKED;
    nStates |= currentIndex().isValid() && currentIndex().row() == nRow ? RC_ITEM_FOCUSED : RC_ITEM_UNFOCUSED;
    return nStates;
}

uint32_t CReportCtrl::GetItemStates(int nRow) const
{
    if (!m_pModel->IsRow(nRow))
        return RC_ITEM_NONE;
    return StatesOf(nRow, selectionModel()->isRowSelected(nRow, {}));
}

bool CReportCtrl::SetItemStates(int nRow, uint32_t nFlags)
{
    if (!m_pModel->IsRow(nRow) || nFlags == 0)
        return false;
    const QModelIndex index = m_pModel->index(nRow, 0);
    if (nFlags & RC_ITEM_SELECTED)
        selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (nFlags & RC_ITEM_UNSELECTED)
        selectionModel()->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    if (nFlags & RC_ITEM_CHECKED) {
        m_pModel->SetChecked(nRow, true);
        // In check mode 2, checking a row unchecks every row below it.
        if (m_nCheckMode == 2)
            UncheckRowsAfter(nRow);
    }
    if (nFlags & RC_ITEM_UNCHECKED)
        m_pModel->SetChecked(nRow, false);
    if (nFlags & RC_ITEM_FOCUSED)
        SetFocusRow(nRow);
    // Unfocusing clears the current index only when it is on this row.
    if ((nFlags & RC_ITEM_UNFOCUSED) && currentIndex().row() == nRow)
        selectionModel()->clearCurrentIndex();
    return true;
}

int CReportCtrl::SetAllItemStates(uint32_t nFilter, uint32_t nFlags)
{
    if (nFilter == 0 || nFlags == 0)
        return 0;
    // Selection changes are gathered and applied in one step: a row's own
    // change never alters whether another row matches.
    std::vector<char> selected = SelectedRowMask();
    int nChanged = 0;
    for (int r = 0; r < m_pModel->rowCount(); ++r) {
        if (!Matches(nFilter, StatesOf(r, selected[r])))
            continue;
        if (nFlags & RC_ITEM_SELECTED)
            selected[r] = 1;
        if (nFlags & RC_ITEM_UNSELECTED)
            selected[r] = 0;
        // The other states are applied row by row at once through SetItemStates.
        if (nFlags & ~kSelectionFlags)
            SetItemStates(r, nFlags & ~kSelectionFlags);
        ++nChanged;
    }
    // One ClearAndSelect replaces the whole selection with the mask.
    if (nFlags & kSelectionFlags)
        SelectRows(selected);
    // Only the first checked row from the top survives.
    if (m_nCheckMode == 2 && (nFlags & RC_ITEM_CHECKED))
        KeepFirstCheckedRowOnly();
    return nChanged;
}

int CReportCtrl::GetItemCount(uint32_t nFilter) const
{
    if (nFilter & RC_ITEM_ALL)
        return m_pModel->rowCount();
    const std::vector<char> selected = SelectedRowMask();
    int nCount = 0;
    for (int r = 0; r < m_pModel->rowCount(); ++r)
        nCount += Matches(nFilter, StatesOf(r, selected[r]));
    return nCount;
}

int CReportCtrl::GetNextItem(uint32_t nFilter, int nStart) const
{
    // The search starts after nStart, so -1 starts at row 0; -1 is returned when nothing matches.
    for (int r = std::max(nStart + 1, 0); r < m_pModel->rowCount(); ++r) {
        if (Matches(nFilter, GetItemStates(r)))
            return r;
    }
    return -1;
}

std::vector<char> CReportCtrl::SelectedRowMask() const
{
    std::vector<char> mask(m_pModel->rowCount(), 0);
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int r = range.top(); r <= range.bottom(); ++r)
            mask[r] = 1;
    }
    return mask;
}

void CReportCtrl::SelectRows(const std::vector<char>& mask)
{
    QItemSelection selection;
    // Each range spans every column so that whole rows are selected; a model without columns uses
    // column 0.
    const int nLastColumn = std::max(GetColumnCount() - 1, 0);
    for (int r = 0; r < static_cast<int>(mask.size());) {
        if (!mask[r]) {
            ++r;
            continue;
        }
        // Consecutive selected rows become one range. Example: mask 1,1,0,1 gives ranges 0-1 and
        // 3-3.
        int nEnd = r;
        while (nEnd + 1 < static_cast<int>(mask.size()) && mask[nEnd + 1])
            ++nEnd;
        selection.append(QItemSelectionRange(m_pModel->index(r, 0), m_pModel->index(nEnd, nLastColumn)));
        r = nEnd + 1;
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CReportCtrl::SetFocusRow(int nRow)
{
    // The focus mark alone never scrolls the list.
    const bool bAutoScroll = hasAutoScroll();
    setAutoScroll(false);
    // The current column is kept, or column 0 when there is none.
    const int nColumn = std::max(currentIndex().column(), 0);
    // NoUpdate moves the focus mark without touching the selection.
    selectionModel()->setCurrentIndex(m_pModel->index(nRow, nColumn), QItemSelectionModel::NoUpdate);
    setAutoScroll(bAutoScroll);
}

void CReportCtrl::UncheckRowsAfter(int nRow)
{
    for (int r = nRow + 1; r < m_pModel->rowCount(); ++r)
        m_pModel->SetChecked(r, false);
}

void CReportCtrl::KeepFirstCheckedRowOnly()
{
    for (int r = 0; r < m_pModel->rowCount(); ++r) {
        if (m_pModel->IsChecked(r)) {
            UncheckRowsAfter(r);
            return;
        }
    }
}

// ------------------------------------------------------------------- sorting

void CReportCtrl::OnColumnClick(int nColumn)
{
    // Example: with keys [(2,asc),(5,desc)], clicking 2 gives [(2,desc),(5,desc)], clicking 5
    // gives [(5,desc),(2,asc)], and clicking 7 gives [(7,asc),(2,asc),(5,desc)], trimmed to
    // kMaxSortKeys.
    int nAscending = 1;
    auto it = std::find_if(m_sortKeys.begin(), m_sortKeys.end(),
                           [nColumn](const ColumnSortInfo& key) { return key.column == nColumn; });
    if (it != m_sortKeys.end()) {
        // The primary key flips; a former secondary key keeps its direction.
        const bool bAscending = it->ascending != 0;
        nAscending = (it == m_sortKeys.begin() ? !bAscending : bAscending) ? 1 : 0;
        m_sortKeys.erase(it);
    }
    m_sortKeys.insert(m_sortKeys.begin(), ColumnSortInfo{nColumn, nAscending});
    if (m_sortKeys.size() > kMaxSortKeys)
        m_sortKeys.resize(kMaxSortKeys);
    // The keys change even when the column is beyond the count or the header cannot be clicked;
    // only the sort itself is skipped.
    if (nColumn < GetColumnCount() && !header()->isHidden() && header()->sectionsClickable())
        SortItems(0, m_pModel->rowCount() - 1, true);
}

void CReportCtrl::SortItems(int nFirst, int nLast, bool bTintSortColumn)
{
    EndEdit(true);  // rows move under the editor
    if (m_sortKeys.empty()) {
        RecolourRows(bTintSortColumn);
        return;
    }
    g_bListBusy = true;
    setUpdatesEnabled(false);
    const ColumnSortInfo primary = m_sortKeys[0];
    // A range of fewer than two rows, or one outside the model, is not sorted, but the arrow, the
    // colours and the signal still follow.
    if (0 <= nFirst && nFirst < nLast && nLast < m_pModel->rowCount())
        SortRange(nFirst, nLast);
    header()->setSortIndicator(primary.column, primary.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    RecolourRows(bTintSortColumn);
    g_bListBusy = false;
    emit ReportSorted(primary.column, primary.ascending != 0);
}

void CReportCtrl::SortRange(int nFirst, int nLast)
{
    // Starts as the identity nFirst..nLast; the comparer reorders these row indices.
    std::vector<int> order(nLast - nFirst + 1);
    std::iota(order.begin(), order.end(), nFirst);
    CReportRowComparer(*m_pModel, m_sortKeys, m_policy).SortRowIndices(order);

    // The rows' contents move; their selection and focus mark move with them.
    const std::vector<char> selected = SelectedRowMask();
    const int nFocused = currentIndex().isValid() ? currentIndex().row() : -1;
    // After the permutation, row nFirst + k holds what was row order[k]. Example: order [5,3,4]
    // with nFirst 3 gives row 3 the old row 5's contents and selection.
    m_pModel->PermuteRows(nFirst, order);
    std::vector<char> moved = selected;
    for (size_t k = 0; k < order.size(); ++k) {
        moved[nFirst + k] = selected[order[k]];
        if (order[k] == nFocused)
            SetFocusRow(nFirst + static_cast<int>(k));
    }
    SelectRows(moved);
    // In check mode 2, if any row of the range is checked, every row after nLast is unchecked.
    if (m_nCheckMode == 2) {
        for (int r = nFirst; r <= nLast; ++r) {
            if (m_pModel->IsChecked(r)) {
                UncheckRowsAfter(nLast);
                break;
            }
        }
    }
}

CReportCtrl::RowColours CReportCtrl::GetRowColours() const
{
    const QPalette pal = palette();
    const QColor even = pal.color(QPalette::Base);
    const QColor odd = pal.color(QPalette::AlternateBase);
    const QColor highlight = pal.color(QPalette::Highlight);
    // In order: even, odd, the highlight-tinted even and odd for the sort column, and the invalid
    // colour.
    return {even, odd, Blend(even, highlight, kSortTint), Blend(odd, highlight, kSortTint),
            Blend(even, kInvalidHue, kInvalidTint)};
}

QColor CReportCtrl::ReadableTextColour(const QColor& wanted, double dMinRatio) const
{
    const RowColours rows = GetRowColours();
    // The wanted colour is checked against all five backgrounds a cell can have.
    return ReadableOn(wanted, {rows.even, rows.odd, rows.evenTint, rows.oddTint, rows.invalid}, dMinRatio);
}

void CReportCtrl::RecolourRows(bool bTintSortColumn)
{
    const RowColours colours = GetRowColours();
    setUpdatesEnabled(false);
    const int nSortColumn = m_sortKeys.empty() ? -1 : m_sortKeys[0].column;
    for (int r = 0; r < m_pModel->rowCount(); ++r) {
        CReportModel::RowRecord& record = m_pModel->Record(r);
        // Invalid rows take the invalid colour in every column, the sort column included, whatever
        // their parity.
        const bool bInvalid = m_policy.isRowInvalid && m_policy.isRowInvalid(record.ownerData);
        // Parity follows the row index, so after a sort the stripes are redrawn here.
        const bool bOdd = r % 2 != 0;
        // Any per-cell background set earlier is overwritten.
        for (int c = 0; c < static_cast<int>(record.backColors.size()); ++c) {
            const bool bTint = bTintSortColumn && c == nSortColumn;
            if (bInvalid)
                record.backColors[c] = colours.invalid.rgb();
            else if (bOdd)
                record.backColors[c] = (bTint ? colours.oddTint : colours.odd).rgb();
            else
                record.backColors[c] = (bTint ? colours.evenTint : colours.even).rgb();
        }
    }
    setUpdatesEnabled(true);
    // repaint() rather than update(), so the new colours are painted at once.
    viewport()->repaint();
}

// ------------------------------------------------------------ stored layout

std::vector<ReportColumnLayout> CReportCtrl::GetColumnLayout() const
{
    std::vector<ReportColumnLayout> layout;
    for (int c = 0; c < GetColumnCount(); ++c) {
        const bool bVisible = m_columnStates[c].visible;
        // A hidden column reports its saved width, and a visible one the header's width.
        layout.push_back({bVisible, bVisible ? GetColumnWidth(c) : m_columnStates[c].savedWidth});
    }
    return layout;
}

void CReportCtrl::ApplyColumnLayout(const std::vector<ReportColumnLayout>& layout)
{
    const int nStored = std::min(static_cast<int>(layout.size()), GetColumnCount());
    // Widths come first: SetColumnWidth ignores hidden columns, and ShowColumn saves the header
    // width when hiding, so a column stored as hidden keeps its stored width for when it is shown
    // again. Extra entries beyond the column count are ignored.
    for (int c = 0; c < nStored; ++c)
        SetColumnWidth(c, layout[c].width);
    for (int c = 0; c < nStored; ++c) {
        // Only hiding is applied. A column that may not be hidden stays visible, and one already
        // hidden stays hidden.
        if (!layout[c].visible && m_policy.Column(c).hideable)
            ShowColumn(c, false);
    }
}

void CReportCtrl::AppendSortKeys(const std::vector<ColumnSortInfo>& keys)
{
    // Stored keys go after the current ones, skipping columns already keyed or absent from the
    // model, until kMaxSortKeys is reached.
    for (const ColumnSortInfo& stored : keys) {
        if (m_sortKeys.size() >= kMaxSortKeys)
            break;
        const bool bKnown = std::any_of(m_sortKeys.begin(), m_sortKeys.end(),
                                        [&stored](const ColumnSortInfo& key) { return key.column == stored.column; });
        if (m_pModel->IsColumn(stored.column) && !bKnown)
            m_sortKeys.push_back(stored);
    }
}
