// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/ReportModel.h"

#include <QColor>
#include <algorithm>

namespace {

// CellText returns a reference, so an out-of-range cell needs a string that outlives the call.
const QString g_strEmpty;

}  // namespace

int CReportModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows and columns, and any valid parent has none.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CReportModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QIcon CReportModel::ImageAt(const QList<QIcon>& images, int nImage)
{
    // A negative or too-large index gives a null QIcon, which headerData reports as no decoration.
    return nImage >= 0 && nImage < images.size() ? images[nImage] : QIcon();
}

QVariant CReportModel::data(const QModelIndex& index, int nRole) const
{
    if (!index.isValid() || !IsRow(index.row()) || !IsColumn(index.column()))
        return {};
    // Each row's cells and colour vectors hold one entry per column, kept so by InsertColumn and
    // InsertRow, so the column index is valid for all three.
    const Row& row = m_rows[index.row()];
    const Cell& cell = row.cells[index.column()];
    switch (nRole) {
    case Qt::DisplayRole: return cell.text;
    case Qt::ToolTipRole:
        // A cell's own tip wins; otherwise its text serves as the tip, but only with info tips on
        // and only when the text is non-empty.
        if (!cell.tip.isEmpty())
            return cell.tip;
        return m_bInfoTips && !cell.text.isEmpty() ? QVariant(cell.text) : QVariant();
    case Qt::DecorationRole:
        return cell.image >= 0 && cell.image < m_smallImages.size() ? QVariant(m_smallImages[cell.image]) : QVariant();
    case Qt::ForegroundRole: return QColor::fromRgb(row.record.textColors[index.column()]);
    case Qt::BackgroundRole: return QColor::fromRgb(row.record.backColors[index.column()]);
    case Qt::TextAlignmentRole: return QVariant::fromValue(AlignmentOf(m_columns[index.column()].format));
    case Qt::CheckStateRole:
        if (m_bCheckBoxes && index.column() == 0)
            return row.bChecked ? Qt::Checked : Qt::Unchecked;
        return {};
    default: return {};
    }
}

QVariant CReportModel::headerData(int nSection, Qt::Orientation orientation, int nRole) const
{
    if (orientation != Qt::Horizontal || !IsColumn(nSection))
        return {};
    const Column& column = m_columns[nSection];
    switch (nRole) {
    case Qt::DisplayRole: return column.title;
    case Qt::TextAlignmentRole: return QVariant::fromValue(AlignmentOf(column.format));
    case Qt::DecorationRole: {
        QIcon icon = ImageAt(m_headerImages, column.headerImage);
        return icon.isNull() ? QVariant() : QVariant(icon);
    }
    default: return {};
    }
}

Qt::ItemFlags CReportModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells are never editable through the model; only column 0 becomes user-checkable, and only
    // while check boxes are on.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (m_bCheckBoxes && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

int CReportModel::InsertColumn(int nIndex, const QString& strTitle, int nFormat, QRgb textColor, QRgb backColor)
{
    // Out-of-range indices are clamped: -5 becomes 0, and 9 with 3 columns becomes 3, an append;
    // the clamped index is returned. Every existing row gets an empty cell and the given colours
    // at that place.
    nIndex = std::clamp(nIndex, 0, columnCount());
    beginInsertColumns({}, nIndex, nIndex);
    m_columns.insert(m_columns.begin() + nIndex, Column{strTitle, nFormat, -1});
    for (Row& row : m_rows) {
        row.cells.insert(row.cells.begin() + nIndex, Cell{});
        row.record.textColors.insert(row.record.textColors.begin() + nIndex, textColor);
        row.record.backColors.insert(row.record.backColors.begin() + nIndex, backColor);
    }
    endInsertColumns();
    return nIndex;
}

QString CReportModel::ColumnTitle(int nColumn) const
{
    return IsColumn(nColumn) ? m_columns[nColumn].title : QString();
}

int CReportModel::ColumnFormat(int nColumn) const
{
    return IsColumn(nColumn) ? m_columns[nColumn].format : LVCFMT_LEFT;
}

int CReportModel::InsertRow(int nIndex, const QString& strText, void* pOwnerData, int nImage, QRgb textColor,
                            QRgb backColor)
{
    // Only column 0 gets the text and image; with no columns yet the row has no cells and both are
    // dropped. Every column gets the same two colours.
    nIndex = std::clamp(nIndex, 0, rowCount());
    const size_t nColumns = m_columns.size();
    Row row;
    row.cells.resize(nColumns);
    if (nColumns > 0) {
        row.cells[0].text = strText;
        row.cells[0].image = nImage;
    }
    row.record.ownerData = pOwnerData;
    row.record.textColors.assign(nColumns, textColor);
    row.record.backColors.assign(nColumns, backColor);
    beginInsertRows({}, nIndex, nIndex);
    m_rows.insert(m_rows.begin() + nIndex, std::move(row));
    endInsertRows();
    return nIndex;
}

// The range must lie within the rows; a count of zero or less does nothing.
void CReportModel::RemoveRows(int nFirst, int nCount)
{
    if (nCount <= 0)
        return;
    beginRemoveRows({}, nFirst, nFirst + nCount - 1);
    m_rows.erase(m_rows.begin() + nFirst, m_rows.begin() + nFirst + nCount);
    endRemoveRows();
}

void CReportModel::RemoveAllRows()
{
    // A reset rather than a removal; columns, images and settings stay.
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

const QString& CReportModel::CellText(int nRow, int nColumn) const
{
    if (!IsRow(nRow) || !IsColumn(nColumn))
        return g_strEmpty;
    return m_rows[nRow].cells[nColumn].text;
}

// Unlike CellText, this does no bounds check, so the cell must exist. The tooltip role is
// announced too, since an info tip shows the text.
void CReportModel::SetCellText(int nRow, int nColumn, const QString& strText)
{
    m_rows[nRow].cells[nColumn].text = strText;
    const QModelIndex cell = index(nRow, nColumn);
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::ToolTipRole});
}

void CReportModel::SetCellTip(int nRow, int nColumn, const QString& strTip)
{
    m_rows[nRow].cells[nColumn].tip = strTip;
    const QModelIndex cell = index(nRow, nColumn);
    emit dataChanged(cell, cell, {Qt::ToolTipRole});
}

int CReportModel::CellImage(int nRow, int nColumn) const
{
    return IsRow(nRow) && IsColumn(nColumn) ? m_rows[nRow].cells[nColumn].image : -1;
}

void CReportModel::SetCellImage(int nRow, int nColumn, int nImage)
{
    m_rows[nRow].cells[nColumn].image = nImage;
    const QModelIndex cell = index(nRow, nColumn);
    emit dataChanged(cell, cell, {Qt::DecorationRole});
}

void CReportModel::SetChecked(int nRow, bool bChecked)
{
    if (m_rows[nRow].bChecked == bChecked)
        return;
    m_rows[nRow].bChecked = bChecked;
    const QModelIndex cell = index(nRow, 0);
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
}

// Example: first 2 and order {3, 2} swap rows 2 and 3. order must be a permutation of
// first..first+size-1, or moved-from rows are left behind. Only dataChanged is sent for the block,
// so views keep their indexes on the same row numbers.
void CReportModel::PermuteRows(int nFirst, const std::vector<int>& order)
{
    if (order.empty())
        return;
    std::vector<Row> sorted;
    sorted.reserve(order.size());
    for (int nRow : order)
        sorted.push_back(std::move(m_rows[nRow]));
    std::move(sorted.begin(), sorted.end(), m_rows.begin() + nFirst);
    emit dataChanged(index(nFirst, 0), index(nFirst + static_cast<int>(order.size()) - 1, columnCount() - 1));
}

void CReportModel::ColoursChanged(int nFirstRow, int nLastRow)
{
    // An empty range, or a table with no columns, sends nothing, since there is no index to name.
    if (nFirstRow > nLastRow || columnCount() == 0)
        return;
    emit dataChanged(index(nFirstRow, 0), index(nLastRow, columnCount() - 1), {Qt::ForegroundRole, Qt::BackgroundRole});
}

void CReportModel::SetHeaderImage(int nColumn, int nImage)
{
    m_columns[nColumn].headerImage = nImage;
    emit headerDataChanged(Qt::Horizontal, nColumn, nColumn);
}

void CReportModel::SetCheckBoxes(bool bOn)
{
    if (m_bCheckBoxes == bOn)
        return;
    m_bCheckBoxes = bOn;
    // Only column 0 carries a check state, so only it is announced; with no rows or columns there
    // is no index to name.
    if (!m_rows.empty() && !m_columns.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
}

Qt::Alignment AlignmentOf(int nFormat)
{
    // Any other format, unknown values included, aligns left; text is always centred vertically.
    switch (nFormat) {
    case LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}
