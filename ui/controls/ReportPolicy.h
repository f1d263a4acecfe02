// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QStringList>
#include <functional>
#include <vector>

// How the report list treats one of its columns.
struct ReportColumnPolicy
{
    // The number a numeric column sorts by, read from the owner's record of a
    // row (null for a row without one); empty for a column sorted by its text.
    std::function<double(const void* pOwnerData)> sortNumber;
    // Whether the header menu hides and shows it. A column the menu cannot
    // show again is never hidden by a stored layout either.
    bool hideable = true;
    // The header menu puts a separator before the column's entry.
    bool separatorBefore = false;
};

// What the owner tells the report list about its columns and rows.
struct ReportPolicy
{
    // By column index; a column without an entry sorts by text and is hideable.
    std::vector<ReportColumnPolicy> columns;
    // Shown in turn, six seconds each, in the empty list once hints are on.
    QStringList hints;
    // Rows drawn in the colour of unusable rows; empty: none is.
    std::function<bool(const void* pOwnerData)> isRowInvalid;

    const ReportColumnPolicy& Column(int nColumn) const
    {
        static const ReportColumnPolicy s_textColumn;
        return nColumn >= 0 && nColumn < static_cast<int>(columns.size()) ? columns[nColumn] : s_textColumn;
    }
};
