// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/ReportItemDelegate.h"

#include <QApplication>
#include <QStyle>

// Returning false keeps QStyledItemDelegate's own mouse and key handling, which would toggle check
// states, from ever running; the list changes checks itself in HandleClick.
bool CReportItemDelegate::editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&)
{
    return false;
}

QRect CReportItemDelegate::SubElementRect(int nElement, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    // initStyleOption fills the copy with the cell's check, icon and text, so the style lays out
    // the same parts it draws; with no widget the application style is used.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStyle* pStyle = opt.widget ? opt.widget->style() : QApplication::style();
    return pStyle->subElementRect(static_cast<QStyle::SubElement>(nElement), &opt, opt.widget);
}

QRect CReportItemDelegate::TextRect(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return SubElementRect(QStyle::SE_ItemViewItemText, option, index);
}

QRect CReportItemDelegate::CheckRect(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return SubElementRect(QStyle::SE_ItemViewItemCheckIndicator, option, index);
}
