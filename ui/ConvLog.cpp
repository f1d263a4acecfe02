// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ConvLog.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <algorithm>
#include <cstdint>
#include <ctime>

#include "batch/ProgressText.h"
#include "engine/ConvRunState.h"
#include "platform/qt/DialogUnits.h"
#include "ui/controls/ReportCtrl.h"

namespace {

// Lines logged in this run of the program; only the user-interface thread
// touches it.
int g_nLogLines = 0;

void* KindData(int nKind)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(static_cast<int16_t>(nKind)));
}

}  // namespace

CConvLog::CConvLog(CReportCtrl& list) : m_list(list) {}

void CConvLog::SetUp()
{
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_INFOTIP);
    m_list.SetSortable(false);
    const QSizeF baseUnits = DialogBaseUnits(m_list.font());
    const auto width = [&baseUnits](int nDesigned) { return DesignedPixelsToPixelsX(nDesigned, baseUnits); };
    m_list.InsertColumn(kKindColumn, QString(), LVCFMT_LEFT, 0);
    m_list.InsertColumn(kNumberColumn, QStringLiteral("#"), LVCFMT_CENTER, width(55));
    m_list.InsertColumn(kTimeColumn, QCoreApplication::translate("CConvLog", "Time"), LVCFMT_CENTER, width(63));
    m_list.InsertColumn(kDescriptionColumn, QCoreApplication::translate("CConvLog", "Description"), LVCFMT_LEFT,
                        width(500));
    m_list.ShowColumn(kKindColumn, false);
    // The header menu hides and shows the time and the text only: the kind
    // column only carries data, and the number names the line.
    ReportPolicy policy;
    policy.columns.resize(kDescriptionColumn + 1);
    policy.columns[kKindColumn].hideable = false;
    policy.columns[kNumberColumn].hideable = false;
    m_list.SetPolicy(std::move(policy));
}

void CConvLog::AddLine(const QString& strText, int nKind)
{
    const int nNumber = ++g_nLogLines;
    const QString strTime = QString::fromStdString(FormatLogTime(std::time(nullptr)));
    const int nRow = m_list.InsertItem(m_list.GetItemCount(), QString(), KindData(nKind));
    m_list.SetItemText(nRow, kNumberColumn, QString::fromStdString(FormatLogNumber(nNumber)));
    m_list.SetItemText(nRow, kTimeColumn, strTime);
    m_list.SetItemText(nRow, kDescriptionColumn, strText);
    m_nWidestText =
        std::max(m_nWidestText, m_list.sizeHintForIndex(m_list.model()->index(nRow, kDescriptionColumn)).width());
    OnCustomDrawLog(nRow);
    // The new line is the last row: only the vertical position changes.
    m_list.scrollToBottom();
}

void CConvLog::Clear()
{
    m_list.DeleteItems(RC_ITEM_ALL);
    m_nWidestText = 0;
}

void CConvLog::FitDescription()
{
    // Never narrower than its title, which a short log would cut.
    m_list.SetColumnWidth(kDescriptionColumn,
                          std::max({m_nWidestText, m_list.header()->sectionSizeHint(kDescriptionColumn),
                                    m_list.header()->minimumSectionSize()}));
}

int CConvLog::LineKind(int nRow) const
{
    return static_cast<int16_t>(reinterpret_cast<intptr_t>(m_list.GetItemData(nRow)));
}

QColor CConvLog::KindColour(int nKind) const
{
    // Blue, dark red and red keep their meaning in the shade that reads well
    // on the palette's rows. Warnings ask for more contrast (AAA's 7:1) than
    // errors, so that on a dark base, where both turn light red, they stay apart.
    constexpr double kWarningContrast = 7.0;
    switch (nKind) {
    case LOG_INFO: return m_list.ReadableTextColour(QColor(0, 0, 255));
    case LOG_WARNING: return m_list.ReadableTextColour(QColor(153, 0, 0), kWarningContrast);
    case LOG_ERROR: return m_list.ReadableTextColour(QColor(255, 0, 0));
    default: return {};
    }
}

QColor CConvLog::RowBackground(int nRow) const
{
    const CReportCtrl::RowColours rows = m_list.GetRowColours();
    return nRow % 2 != 0 ? rows.odd : rows.even;
}

void CConvLog::OnCustomDrawLog(int nRow)
{
    m_list.SetItemBkColor(nRow, -1, RowBackground(nRow), false);
    m_list.SetItemTextColor(nRow, -1, KindColour(LineKind(nRow)));
}
