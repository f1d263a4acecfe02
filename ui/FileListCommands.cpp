// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands on list entries: open, properties, remove,
// select all and rename.
#include <QApplication>
#include <QScopedValueRollback>
#include <utility>

#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/MessageBox.h"
#include "ui/DesktopApplications.h"
#include "ui/FileProperties.h"
#include "ui/MainWindow.h"
#include "ui/controls/ReportCtrl.h"

const FileListEntry* CVESKDlg::EntryAt(int nRow) const
{
    return static_cast<const FileListEntry*>(m_pList->GetItemData(nRow));
}

int CVESKDlg::FirstSelectedRow() const
{
    return m_pList->GetNextItem(RC_ITEM_SELECTED, -1);
}

int CVESKDlg::RowOfEntry(const FileListEntry* pEntry) const
{
    for (int nRow = 0; nRow < m_pList->GetItemCount(); ++nRow)
        if (EntryAt(nRow) == pEntry)
            return nRow;
    return -1;
}

bool CVESKDlg::RefuseWhileLoading() const
{
    // Rows come and go only when no load is appending and sorting them.
    if (!IsLoading())
        return false;
    QApplication::beep();
    return true;
}

void CVESKDlg::RemoveRows(const std::function<int()>& fnNextRow)
{
    const QScopedValueRollback busy(m_bBusy, true);
    m_pList->setUpdatesEnabled(false);
    // The entries go after their rows, so nothing the list still shows
    // refers to a freed entry.
    std::vector<const FileListEntry*> removed;
    for (int nRow = fnNextRow(); nRow >= 0; nRow = fnNextRow()) {
        removed.push_back(EntryAt(nRow));
        m_pList->DeleteItem(nRow, false);
    }
    m_files.Remove(removed);
    RefreshListStatus();
    m_pList->setUpdatesEnabled(true);
}

void CVESKDlg::OnFileOpen()
{
    const int nRow = FirstSelectedRow();
    if (nRow < 0)
        return;
    const FileListEntry* pEntry = EntryAt(nRow);
    const std::string strPath = pEntry->FullPath();
    if (PathExists(strPath)) {
        OpenWithDesktopApplication(QString::fromStdString(strPath));
        return;
    }
    // Asked only when Yes can remove the entry.
    if (RefuseWhileLoading())
        return;
    if (ShowMessageBox(tr("File NOT Found!  Remove It from the List?").toStdString(), kMessageBoxCaption,
                       MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // Found again by its entry, as rows are not held in place while the
    // question is open.
    int nNow = RowOfEntry(pEntry);
    if (nNow < 0)
        return;
    RemoveRows([&nNow] { return std::exchange(nNow, -1); });
}

void CVESKDlg::OnProperties()
{
    const int nRow = FirstSelectedRow();
    if (nRow >= 0)
        ShowFileProperties(QString::fromStdString(EntryAt(nRow)->FullPath()), this);
}

void CVESKDlg::OnRemoveSelected()
{
    if (RefuseWhileLoading())
        return;
    RemoveRows([this] { return FirstSelectedRow(); });
}

void CVESKDlg::OnRemoveAll()
{
    if (RefuseWhileLoading())
        return;
    RemoveRows([this] { return m_pList->GetItemCount() > 0 ? 0 : -1; });
}

void CVESKDlg::OnSelectAll()
{
    // Selecting changes no row, so it is fine during a load; it leaves the
    // load's busy state as it was.
    {
        const QScopedValueRollback busy(m_bBusy, true);
        m_pList->SetAllItemStates(RC_ITEM_ALL, RC_ITEM_SELECTED);
    }
    RefreshSelectionStatus();
}

void CVESKDlg::OnRename()
{
    const int nRow = FirstSelectedRow();
    if (nRow < 0)
        return;
    m_pList->BeginEdit(nRow, COLUMN_NAME);  // notes the old name itself, after ending any other edit
}

void CVESKDlg::OnReportEdited(int nRow, int nColumn)
{
    if (nColumn != COLUMN_NAME)
        return;
    const FileListEntry* pEntry = EntryAt(nRow);
    std::string strReason = tr("the row has no file").toStdString();
    if (pEntry && m_files.Rename(pEntry, m_pList->GetItemText(nRow, COLUMN_NAME).toStdString(), &strReason))
        return;
    const QString strOldName = m_pList->m_strPreEditText;
    // The program's own message, then which file and why on a line of their own.
    const std::string strOldPath = pEntry ? pEntry->FullPath() : strOldName.toStdString();
    ShowMessageBox(tr("Fail to Rename File!").toStdString() +
                       StringFormat("\n%s: %s.", strOldPath.c_str(), strReason.c_str()),
                   kMessageBoxCaption, MB_OK);
    if (const int nNow = RowOfEntry(pEntry); nNow >= 0)
        m_pList->SetItemText(nNow, COLUMN_NAME, strOldName);
}
