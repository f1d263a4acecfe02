// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/ReportLayoutStore.h"

#include <algorithm>
#include <utility>

#include "platform/qt/ProfileStore.h"
#include "ui/controls/LittleEndian.h"
#include "ui/controls/ReportCtrl.h"

namespace {

const char* const kColumnValue = "Column";
const char* const kSortValue = "SortEx";
// The columns in display order, one {place, column} record each.
const char* const kOrderValue = "Order";
// Two 32-bit values per record.
constexpr size_t kRecordSize = 8;

// Sized up front at 8 bytes a pair, so 3 pairs give 24 bytes; each pair is written as its first
// value, then its second, little-endian.
std::vector<uint8_t> EncodePairs(const std::vector<std::pair<int32_t, int32_t>>& pairs)
{
    std::vector<uint8_t> data(pairs.size() * kRecordSize);
    uint8_t* p = data.data();
    for (const auto& [nFirst, nSecond] : pairs) {
        PutUint32LE(p, static_cast<uint32_t>(nFirst));
        PutUint32LE(p, static_cast<uint32_t>(nSecond));
    }
    return data;
}

std::vector<std::pair<int32_t, int32_t>> DecodePairs(const std::vector<uint8_t>& data)
{
    // The division drops a trailing partial record: 20 bytes give 2 pairs and the last 4 bytes are
    // not read; fewer than 8 bytes give no pairs.
    std::vector<std::pair<int32_t, int32_t>> pairs(data.size() / kRecordSize);
    const uint8_t* p = data.data();
    for (auto& [nFirst, nSecond] : pairs) {
        nFirst = static_cast<int32_t>(TakeUint32LE(p));
        nSecond = static_cast<int32_t>(TakeUint32LE(p));
    }
    return pairs;
}

}  // namespace

std::vector<uint8_t> EncodeColumnRecords(const std::vector<ReportColumnLayout>& layout)
{
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (const ReportColumnLayout& column : layout)
        pairs.emplace_back(column.visible ? 1 : 0, column.width);
    return EncodePairs(pairs);
}

std::vector<ReportColumnLayout> DecodeColumnRecords(const std::vector<uint8_t>& data)
{
    std::vector<ReportColumnLayout> layout;
    for (const auto& [nShown, nWidth] : DecodePairs(data))
        layout.push_back({nShown != 0, std::clamp(nWidth, 0, 0xFFFF)});
    return layout;
}

std::vector<uint8_t> EncodeSortKeyRecords(const std::vector<ColumnSortInfo>& keys)
{
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (const ColumnSortInfo& key : keys)
        pairs.emplace_back(key.column, key.ascending);
    return EncodePairs(pairs);
}

std::vector<ColumnSortInfo> DecodeSortKeyRecords(const std::vector<uint8_t>& data)
{
    std::vector<ColumnSortInfo> keys;
    for (const auto& [nColumn, nAscending] : DecodePairs(data))
        keys.push_back({nColumn, nAscending != 0 ? 1 : 0});
    return keys;
}

// Writes three binary values to the section: the column records, the sort-key records, and the
// display order as {place, column} records.
void SaveReportLayout(const CReportCtrl& list, const std::string& strSection)
{
    const std::vector<uint8_t> columns = EncodeColumnRecords(list.GetColumnLayout());
    ProfileStore::WriteBinary(strSection, kColumnValue, columns.data(), columns.size());
    const std::vector<uint8_t> keys = EncodeSortKeyRecords(list.SortKeys());
    ProfileStore::WriteBinary(strSection, kSortValue, keys.data(), keys.size());
    // Display order {2, 0, 1} is written as the records {0, 2}, {1, 0}, {2, 1}.
    std::vector<std::pair<int32_t, int32_t>> order;
    for (int nColumn : list.GetDisplayOrder())
        order.emplace_back(static_cast<int32_t>(order.size()), nColumn);
    const std::vector<uint8_t> orderRecords = EncodePairs(order);
    ProfileStore::WriteBinary(strSection, kOrderValue, orderRecords.data(), orderRecords.size());
}

void RestoreReportLayout(CReportCtrl& list, const std::string& strSection)
{
    std::vector<uint8_t> columns;
    std::vector<uint8_t> keys;
    ProfileStore::GetBinary(strSection, kColumnValue, columns);
    ProfileStore::GetBinary(strSection, kSortValue, keys);
    ApplyReportLayoutRecords(list, columns, keys);

    // An order that does not name every column once, in place order, is
    // left alone: the columns keep the order the stored layout gave them.
    std::vector<uint8_t> orderRecords;
    // With no stored order, the layout from the other two values stands.
    if (!ProfileStore::GetBinary(strSection, kOrderValue, orderRecords))
        return;
    std::vector<int> order;
    // Places must run 0, 1, 2 and so on. Places 0, 1, 3 stop at the third record and leave the
    // display order as it is; the column values themselves are not checked here.
    for (const auto& [nPlace, nColumn] : DecodePairs(orderRecords)) {
        if (nPlace != static_cast<int32_t>(order.size()))
            return;
        order.push_back(nColumn);
    }
    list.SetDisplayOrder(order);
}

void ApplyReportLayoutRecords(CReportCtrl& list, const std::vector<uint8_t>& columnRecords,
                              const std::vector<uint8_t>& sortKeyRecords)
{
    // Sort keys are appended to any the list already has; the {column 0, ascending} key is added
    // only when the list ends up with none at all.
    list.ApplyColumnLayout(DecodeColumnRecords(columnRecords));
    list.AppendSortKeys(DecodeSortKeyRecords(sortKeyRecords));
    if (list.SortKeys().empty())
        list.SortKeys().push_back(ColumnSortInfo{0, 1});
}
