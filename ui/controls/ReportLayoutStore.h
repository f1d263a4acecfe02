// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/controls/ReportTypes.h"

class CReportCtrl;

// Keeps a report list's column layout ("Column") and sort keys ("SortEx") in
// the per-user profile.
void SaveReportLayout(const CReportCtrl& list, const std::string& strSection);

// Called once the columns are inserted with their default widths: gives them
// their stored widths, hides those stored as hidden and appends the stored
// sort keys ({column 0, ascending} when none are stored). Does not sort.
void RestoreReportLayout(CReportCtrl& list, const std::string& strSection);

// The same from the stored values themselves (empty: nothing stored).
void ApplyReportLayoutRecords(CReportCtrl& list, const std::vector<uint8_t>& columnRecords,
                              const std::vector<uint8_t>& sortKeyRecords);

// The stored forms: 8-byte records of two little-endian signed 32-bit values,
// {shown, width} for a column and {column, ascending} for a sort key. Bytes
// after the last whole record are ignored; widths read outside 0..65535 are
// clamped, any non-zero flag reads as 1.
std::vector<uint8_t> EncodeColumnRecords(const std::vector<ReportColumnLayout>& layout);
std::vector<ReportColumnLayout> DecodeColumnRecords(const std::vector<uint8_t>& data);
std::vector<uint8_t> EncodeSortKeyRecords(const std::vector<ColumnSortInfo>& keys);
std::vector<ColumnSortInfo> DecodeSortKeyRecords(const std::vector<uint8_t>& data);
