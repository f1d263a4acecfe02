// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/controls/ReportFixture.h"

#include <QHeaderView>
#include <QTest>

#include "tests/support_qt/QtTestApp.h"

namespace {
// kTitles, kFormats and kWidths are parallel arrays indexed by column. SetUp reads all three with
// the same index for columns 0 to 7, so each needs eight entries.
const char* const kTitles[] = {"Name", "Path", "Type", "Size(MB)", "Last Modified", "Duration", "Frequency", "Channel"};
const int kFormats[] = {LVCFMT_LEFT,  LVCFMT_LEFT,  LVCFMT_RIGHT, LVCFMT_RIGHT,
                        LVCFMT_RIGHT, LVCFMT_RIGHT, LVCFMT_RIGHT, LVCFMT_RIGHT};
const int kWidths[] = {150, 150, 65, 85, 120, 88, 96, 88};
// Builds a sort key that reads one numeric TestRow member through a pointer to member. A null row
// pointer gives 0.0. For example, NumberOf(&TestRow::sizeMB) on a row with sizeMB 10.5 returns
// 10.5.
template <class Field>
std::function<double(const void*)> NumberOf(Field TestRow::*pField)
{
    return [pField](const void* p) { return p ? static_cast<double>(static_cast<const TestRow*>(p)->*pField) : 0.0; };
}

}  // namespace

ReportPolicy FileListLikePolicy()
{
    ReportPolicy policy;
    // Eight entries, one for each column SetUp inserts.
    policy.columns.resize(8);
    policy.columns[0].hideable = policy.columns[1].hideable = false;
    policy.columns[3].separatorBefore = true;
    policy.columns[3].sortNumber = NumberOf(&TestRow::sizeMB);
    policy.columns[6].sortNumber = NumberOf(&TestRow::sampleRate);
    policy.columns[7].sortNumber = NumberOf(&TestRow::channels);
    // A null row pointer counts as valid.
    policy.isRowInvalid = [](const void* p) { return p && static_cast<const TestRow*>(p)->invalid; };
    policy.hints = {"First hint", "Second hint"};
    return policy;
}

void ReportFixture::SetUp()
{
    // The application object has to exist before any widget is built.
    TestApplication();
    m_pList = std::make_unique<CReportCtrl>();
    m_pList->SetExtendedStyle(LVS_EX_HEADERDRAGDROP);
    for (int c = 0; c < 8; ++c)
        m_pList->InsertColumn(c, kTitles[c], kFormats[c], kWidths[c]);
    // The policy goes in after the columns it describes have been inserted.
    m_pList->SetPolicy(FileListLikePolicy());
    m_pList->SetSortable(true);
    m_pList->resize(900, 300);
    m_pList->show();
    // Clicks are aimed at positions from visualRect, so the window must be exposed and laid out
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pList.get()));
}

void ReportFixture::TearDown()
{
    // m_rows is declared after m_pList, so it would be destroyed first. Resetting the list here
    // destroys it while the records its rows point at still exist.
    m_pList.reset();
}

int ReportFixture::AddRow(const QString& strName, double dSizeMB, uint32_t nRate, uint32_t nChannels, bool bInvalid)
{
    // A deque keeps existing elements in place on push_back, so the pointers handed to earlier
    // rows stay valid.
    m_rows.push_back(TestRow{bInvalid, dSizeMB, nRate, nChannels});
    const int nRow = m_pList->InsertItem(m_pList->GetItemCount(), strName, &m_rows.back());
    m_pList->SetItemText(nRow, 1, "/music/");
    m_pList->SetItemText(nRow, 2, "FLAC");
    // Two decimals, so the default 1.0 shows as "1.00".
    m_pList->SetItemNumber(nRow, 3, dSizeMB, 2);
    m_pList->SetItemText(nRow, 6, QString("%1 Hz").arg(nRate));
    m_pList->SetItemText(nRow, 7, QString::number(nChannels));
    return nRow;
}

QStringList ReportFixture::ColumnTexts(int nColumn) const
{
    QStringList texts;
    for (int r = 0; r < m_pList->GetItemCount(); ++r)
        texts << m_pList->GetItemText(r, nColumn);
    return texts;
}

void ReportFixture::ClickHeader(int nColumn)
{
    QHeaderView* pHeader = m_pList->header();
    // The centre of the section, in header viewport coordinates, so the click lands on the
    // column's own section.
    const QPoint pos(pHeader->sectionViewportPosition(nColumn) + pHeader->sectionSize(nColumn) / 2,
                     pHeader->height() / 2);
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, {}, pos);
}

QPoint ReportFixture::CellCentre(int nRow, int nColumn) const
{
    return m_pList->visualRect(m_pList->model()->index(nRow, nColumn)).center();
}

void ReportFixture::ClickCell(int nRow, int nColumn, Qt::MouseButton button)
{
    QTest::mouseClick(m_pList->viewport(), button, {}, CellCentre(nRow, nColumn));
}

void ReportFixture::DoubleClickCell(int nRow, int nColumn)
{
    // The sequence a widget sees: press, release, double click, release.
    const QPoint pos = CellCentre(nRow, nColumn);
    QTest::mouseClick(m_pList->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseDClick(m_pList->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseRelease(m_pList->viewport(), Qt::LeftButton, {}, pos);
}
