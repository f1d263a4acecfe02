// SPDX-License-Identifier: GPL-3.0-or-later
#include <QHeaderView>

#include "platform/qt/ProfileStore.h"
#include "tests/controls/ReportFixture.h"
#include "tests/support/TempHome.h"
#include "ui/controls/ReportLayoutStore.h"

namespace {

// Sets the profile name before the base SetUp builds the list. m_home lives as long as the test.
class ReportLayoutTest : public ReportFixture
{
protected:
    void SetUp() override
    {
        ProfileStore::SetProfileName("kestrune-controls-test");
        ReportFixture::SetUp();
    }

    // A second list, as the next start would build it: default columns, then
    // the stored layout.
    std::unique_ptr<CReportCtrl> RestoredList()
    {
        // Titles C0 to C7 and left alignment differ from the fixture's columns, and only the
        // widths match. The restore is therefore expected to work without the titles.
        auto pList = std::make_unique<CReportCtrl>();
        const int widths[] = {150, 150, 65, 85, 120, 88, 96, 88};
        for (int c = 0; c < 8; ++c)
            pList->InsertColumn(c, QString("C%1").arg(c), LVCFMT_LEFT, widths[c]);
        pList->SetPolicy(FileListLikePolicy());
        RestoreReportLayout(*pList, "FileList");
        return pList;
    }

    CTempHome m_home;
};

// The encoded bytes of the current layout, so layouts can be compared byte for byte.
std::vector<uint8_t> StoredColumns(const CReportCtrl& list)
{
    return EncodeColumnRecords(list.GetColumnLayout());
}

// Writes each value as four bytes, least significant first. For example, 210 becomes D2 00 00 00,
// and -1 becomes FF FF FF FF.
std::vector<uint8_t> Records(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> data;
    for (int32_t v : values) {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    }
    return data;
}

TEST_F(ReportLayoutTest, ColumnsAndSortKeysRoundTripThroughTheProfile)
{
    m_pList->SetColumnWidth(0, 210);
    m_pList->SetColumnWidth(6, 101);
    m_pList->ShowColumn(6, false);
    m_pList->SortKeys() = {{3, 0}, {0, 1}};
    // Each column encodes as a shown flag and a width. Hidden column 6 keeps its width as 0, 101.
    EXPECT_EQ(StoredColumns(*m_pList), Records({1, 210, 1, 150, 1, 65, 1, 85, 1, 120, 1, 88, 0, 101, 1, 88}));
    // Sort keys encode as a column and a direction, where 1 is ascending: column 3 descending,
    // then Name ascending.
    EXPECT_EQ(EncodeSortKeyRecords(m_pList->SortKeys()), Records({3, 0, 0, 1}));
    SaveReportLayout(*m_pList, "FileList");

    std::vector<uint8_t> stored;
    ASSERT_TRUE(ProfileStore::GetBinary("FileList", "Column", stored));
    EXPECT_EQ(stored, StoredColumns(*m_pList));

    auto pRestored = RestoredList();
    EXPECT_EQ(StoredColumns(*pRestored), StoredColumns(*m_pList));
    EXPECT_EQ(pRestored->SortKeys(), (std::vector<ColumnSortInfo>{{3, 0}, {0, 1}}));
    EXPECT_EQ(pRestored->header()->visualIndex(6), 0);
    pRestored->ShowColumn(6, true);
    // Showing the column again brings back the stored width 101.
    EXPECT_EQ(pRestored->GetColumnWidth(6), 101);
}

TEST_F(ReportLayoutTest, NothingStoredGivesDefaultWidthsAndSortByName)
{
    auto pRestored = RestoredList();
    EXPECT_EQ(StoredColumns(*pRestored), Records({1, 150, 1, 150, 1, 65, 1, 85, 1, 120, 1, 88, 1, 96, 1, 88}));
    // With nothing stored, the only key is Name ascending.
    EXPECT_EQ(pRestored->SortKeys(), (std::vector<ColumnSortInfo>{{0, 1}}));
}

TEST_F(ReportLayoutTest, DamagedValuesAreReadAsFarAsTheyMakeSense)
{
    // Three records only (one hiding Name, which could never be shown again),
    // and sort keys naming a column that does not exist.
    const std::vector<uint8_t> columns = Records({0, 99, 1, 77, 0, 55});
    const std::vector<uint8_t> keys = Records({42, 1, 5, 7, 2});
    ProfileStore::WriteBinary("FileList", "Column", columns.data(), columns.size());
    ProfileStore::WriteBinary("FileList", "SortEx", keys.data(), keys.size());

    auto pRestored = RestoredList();
    // The three records fill columns 0 to 2, and the other columns keep their defaults. The record
    // hiding Name is read as shown (0, 99 becomes 1, 99).
    EXPECT_EQ(StoredColumns(*pRestored), Records({1, 99, 1, 77, 0, 55, 1, 85, 1, 120, 1, 88, 1, 96, 1, 88}));
    // The key naming column 42 is dropped. The direction 7 reads as ascending, and the lone
    // trailing 2 is not a whole record.
    EXPECT_EQ(pRestored->SortKeys(), (std::vector<ColumnSortInfo>{{5, 1}}));
}

TEST_F(ReportLayoutTest, StoredSortKeysAreCappedAtSixWithoutRepeatedColumns)
{
    struct Case
    {
        std::vector<uint8_t> stored;
        std::vector<ColumnSortInfo> restored;
    };
    // In the first case, eight keys are cut to the first six. In the second, repeated columns 3
    // and 0 are dropped and the first occurrence of each is kept.
    const Case cases[] = {
        {Records({0, 1, 1, 0, 2, 1, 3, 0, 4, 1, 5, 0, 6, 1, 7, 0}), {{0, 1}, {1, 0}, {2, 1}, {3, 0}, {4, 1}, {5, 0}}},
        {Records({3, 0, 0, 1, 3, 1, 5, 1, 0, 0}), {{3, 0}, {0, 1}, {5, 1}}},
        // Repeats do not count towards the six.
        {Records({1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 0}), {{1, 1}, {2, 0}}},
    };
    for (const Case& c : cases) {
        ProfileStore::WriteBinary("FileList", "SortEx", c.stored.data(), c.stored.size());
        // Each case is restored into a fresh list, so earlier cases do not leak into later ones.
        EXPECT_EQ(RestoredList()->SortKeys(), c.restored) << c.stored.size() / 8 << " stored";
    }
}

TEST(ReportLayoutRecordsTest, DecodersReadWholeRecordsOnlyAndEncodersWriteThemBack)
{
    // Eleven bytes: one whole record, three left over.
    std::vector<uint8_t> columns = Records({5, 70000, 0});
    // The resize cuts the third value to three bytes. The whole record (5, 70000) reads as shown,
    // with the width capped at 0xFFFF.
    columns.resize(11);
    EXPECT_EQ(DecodeColumnRecords(columns), (std::vector<ReportColumnLayout>{{true, 0xFFFF}}));
    // A negative width, -4, decodes as 0.
    EXPECT_EQ(DecodeColumnRecords(Records({0, -4, 1, 120})),
              (std::vector<ReportColumnLayout>{{false, 0}, {true, 120}}));
    EXPECT_EQ(DecodeColumnRecords({}), std::vector<ReportColumnLayout>{});

    // The sort key decoder does not check columns, so -3 is kept. The direction -1 reads as 1, and
    // the trailing 9 is dropped.
    EXPECT_EQ(DecodeSortKeyRecords(Records({-3, -1, 2, 0, 9})), (std::vector<ColumnSortInfo>{{-3, 1}, {2, 0}}));

    const std::vector<uint8_t> stored = Records({1, 150, 0, 88});
    // Valid values survive a decode and encode round trip byte for byte.
    EXPECT_EQ(EncodeColumnRecords(DecodeColumnRecords(stored)), stored);
    const std::vector<uint8_t> keys = Records({3, 0, 0, 1});
    EXPECT_EQ(EncodeSortKeyRecords(DecodeSortKeyRecords(keys)), keys);
}

}  // namespace
