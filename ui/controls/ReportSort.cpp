// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/ReportSort.h"

#include <utility>

#include "ui/controls/ReportModel.h"

// Starts lowered; nothing in this file raises or lowers it.
std::atomic<bool> g_bListBusy{false};

namespace {

// Three-way comparison by < and > alone; a NaN tests false both ways and so ties with any number,
// e.g. Order(NaN, 3.0) is 0.
template <class T>
int Order(T a, T b)
{
    if (a < b)
        return -1;
    if (a > b)
        return 1;
    return 0;  // also for unordered values
}

// Next code point, decoding surrogate pairs; a lone surrogate stands for itself.
char32_t NextCodePoint(const QChar* p, qsizetype nLength, qsizetype& i)
{
    // Reads one UTF-16 unit and advances i by one; a high surrogate followed by a low one is
    // combined and i advances by two, so D83D DE00 yields 0x1F600.
    const char16_t c = p[i++].unicode();
    if (QChar::isHighSurrogate(c) && i < nLength && QChar::isLowSurrogate(p[i].unicode()))
        return QChar::surrogateToUcs4(c, p[i++].unicode());
    return c;
}

}  // namespace

int CompareUtf8Order(const QString& strA, const QString& strB)
{
    // UTF-8 bytes order exactly like the code points they encode, so the
    // texts are compared without converting them.
    const QChar* pA = strA.constData();
    const QChar* pB = strB.constData();
    qsizetype i = 0, j = 0;
    // Code points are compared, not raw UTF-16 units: U+FF01 is the unit 0xFF01, above the
    // surrogate 0xD83D, yet in UTF-8 it sorts before U+1F600, as its code point does.
    while (i < strA.size() && j < strB.size()) {
        const char32_t a = NextCodePoint(pA, strA.size(), i);
        const char32_t b = NextCodePoint(pB, strB.size(), j);
        if (a != b)
            return a < b ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter sorts first: "ab" before "abc".
    if (i < strA.size())
        return 1;
    if (j < strB.size())
        return -1;
    return 0;
}

CReportRowComparer::CReportRowComparer(const CReportModel& model, const std::vector<ColumnSortInfo>& keys,
                                       const ReportPolicy& policy)
    : m_model(model), m_keys(keys), m_policy(policy)
{
}

int CReportRowComparer::CompareColumn(int nRowA, int nRowB, int nColumn) const
{
    // A column index beyond the policy's list gets the text column's empty sortNumber, so it falls
    // back to comparing cell text.
    const auto& fnNumber = m_policy.Column(nColumn).sortNumber;
    if (fnNumber)
        return Order(fnNumber(m_model.Record(nRowA).ownerData), fnNumber(m_model.Record(nRowB).ownerData));
    return CompareUtf8Order(m_model.CellText(nRowA, nColumn), m_model.CellText(nRowB, nColumn));
}

int CReportRowComparer::CompareRows(int nRowA, int nRowB, int nColumn, size_t nKeyPosition) const
{
    for (;;) {
        const int nResult = CompareColumn(nRowA, nRowB, nColumn);
        // Stops at the first difference or after the last key; rows equal under every key give 0.
        if (nResult != 0 || nKeyPosition + 1 >= m_keys.size())
            return nResult;
        ++nKeyPosition;
        nColumn = m_keys[nKeyPosition].column;
    }
}

void CReportRowComparer::SortRowIndices(std::vector<int>& rows) const
{
    // QuickSort reads m_keys[0] unconditionally, so it must not run without keys.
    if (rows.size() > 1 && !m_keys.empty())
        QuickSort(rows, 0, static_cast<int>(rows.size()) - 1);
}

void CReportRowComparer::QuickSort(std::vector<int>& rows, int nLo, int nHi) const
{
    const int nColumn = m_keys[0].column;
    const int nSign = m_keys[0].ascending ? 1 : -1;
    while (nLo < nHi) {
        // The pivot is copied out as a row index, so swaps during the partition do not move it.
        const int nPivot = rows[(nLo + nHi) / 2];
        int i = nLo, j = nHi;
        do {
            // nSign flips both scans for a descending sort, and with it the ties that later keys
            // decide.
            while (nSign * CompareRows(rows[i], nPivot, nColumn, 0) < 0)
                ++i;
            while (nSign * CompareRows(rows[j], nPivot, nColumn, 0) > 0)
                --j;
            // The scans have crossed: the partition is complete.
            if (j < i)
                break;
            if (i < j)
                std::swap(rows[i], rows[j]);
            // Both sides step on after a swap, also after swapping elements equal to the pivot, so
            // each scan makes progress.
            ++i;
            --j;
        } while (i <= j);
        // Recurse into the smaller part so the depth stays logarithmic.
        if (j - nLo < nHi - i) {
            if (nLo < j)
                QuickSort(rows, nLo, j);
            // The larger part is handled by the loop instead of a recursive call.
            nLo = i;
        } else {
            if (i < nHi)
                QuickSort(rows, i, nHi);
            nHi = j;
        }
    }
}
