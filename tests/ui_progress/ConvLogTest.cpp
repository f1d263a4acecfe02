// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QHeaderView>
#include <cmath>
#include <ctime>
#include <memory>

#include "batch/ProgressText.h"
#include "engine/ConvRunState.h"
#include "platform/qt/DialogUnits.h"
#include "tests/support_qt/DarkPalette.h"
#include "tests/support_qt/QtTestApp.h"
#include "ui/ConvLog.h"
#include "ui/controls/ReportCtrl.h"
#include "ui/controls/ThemeColours.h"

namespace {

class ConvLogTest : public ::testing::Test
{
protected:
    // The columns are set up on the list before any test reads it.
    ConvLogTest() { m_log.SetUp(); }

    int Number(int nRow) const { return m_list.GetItemText(nRow, CConvLog::kNumberColumn).toInt(); }

    // The application comes first so it exists before the widgets below are built, and m_log is
    // declared after the list it writes to.
    QApplication& m_app = TestApplication();
    CReportCtrl m_list;
    CConvLog m_log{m_list};
};

TEST_F(ConvLogTest, FourColumnsWithTheKindColumnHidden)
{
    ASSERT_EQ(m_list.GetColumnCount(), 4);
    const QAbstractItemModel* pModel = m_list.model();
    // Column 0 is the untitled kind column, whose designed width is 0.
    const char* const titles[] = {"", "#", "Time", "Description"};
    // The designed widths, in proportion to the font.
    const int widths[] = {0, 55, 63, 500};
    // The widths are designed for a dialog base unit 6 pixels wide: a base width of 7 turns 55
    // into 55 × 7 / 6 ≈ 64.17, rounded to 64. The time column must also fit "00:00:00" plus 8
    // pixels.
    const double dScale = DialogBaseUnits(m_list.font()).width() / 6.0;
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(pModel->headerData(c, Qt::Horizontal).toString().toStdString(), titles[c]) << c;
        EXPECT_EQ(m_list.GetColumnWidth(c), std::lround(widths[c] * dScale)) << c;
    }
    // The log's time fits its column.
    EXPECT_GE(m_list.GetColumnWidth(CConvLog::kTimeColumn),
              m_list.fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 8);
    EXPECT_FALSE(m_list.IsColumnVisible(CConvLog::kKindColumn));
    // Clicking the header does not re-sort the log.
    EXPECT_FALSE(m_list.header()->sectionsClickable());  // the header does not sort
}

TEST_F(ConvLogTest, LinesAreNumberedOnAcrossClearAndAcrossLogs)
{
    m_log.AddLine(QStringLiteral("first"), LOG_INFO);
    // Read between the two adds, so the first line's time is this second or, if the clock ticked
    // after that add, the one before.
    const std::time_t tNow = std::time(nullptr);
    m_log.AddLine(QStringLiteral("second"), LOG_INFO);
    // The number goes on across the whole process, so the first value depends on earlier tests and
    // only differences are checked.
    const int nFirst = Number(0);
    EXPECT_GE(nFirst, 1);
    EXPECT_EQ(Number(1), nFirst + 1);
    EXPECT_EQ(m_list.GetItemText(0, CConvLog::kNumberColumn).toStdString(), FormatLogNumber(nFirst));
    const std::string strTime = m_list.GetItemText(0, CConvLog::kTimeColumn).toStdString();
    EXPECT_TRUE(strTime == FormatLogTime(tNow) || strTime == FormatLogTime(tNow - 1)) << strTime;
    EXPECT_EQ(m_list.GetItemText(1, CConvLog::kDescriptionColumn).toStdString(), "second");
    // The kind column's cells carry no text.
    EXPECT_EQ(m_list.GetItemText(1, CConvLog::kKindColumn).toStdString(), "");

    m_log.Clear();
    EXPECT_EQ(m_list.GetItemCount(), 0);
    m_log.AddLine(QStringLiteral("after clear"), LOG_INFO);
    // Clear removes the rows but not the count: the next line is nFirst + 2.
    EXPECT_EQ(Number(0), nFirst + 2);

    // A later window's log goes on with the same count.
    CReportCtrl otherList;
    // A separate list and log keep the same count, so the number belongs to neither log alone.
    CConvLog otherLog(otherList);
    otherLog.SetUp();
    otherLog.AddLine(QStringLiteral("next batch"), LOG_INFO);
    EXPECT_EQ(otherList.GetItemText(0, CConvLog::kNumberColumn).toInt(), nFirst + 3);
}

TEST_F(ConvLogTest, TextColourByKindOnStripedRows)
{
    struct Case
    {
        int nKind;
        QColor text;
    };
    const QColor defaultText = m_list.palette().color(QPalette::Text);
    // Kind 7 is none of the known kinds and gets the palette's plain text colour.
    const Case cases[] = {
        {LOG_INFO, m_log.KindColour(LOG_INFO)},
        {LOG_WARNING, m_log.KindColour(LOG_WARNING)},
        {LOG_ERROR, m_log.KindColour(LOG_ERROR)},
        {LOG_INFO, m_log.KindColour(LOG_INFO)},
        {7, defaultText},
    };
    for (const Case& c : cases)
        m_log.AddLine(QStringLiteral("line"), c.nKind);

    for (int nRow = 0; nRow < 5; ++nRow) {
        // Even rows take the Base colour and odd rows AlternateBase, in every column from number
        // to description.
        const QColor back =
            nRow % 2 ? m_list.palette().color(QPalette::AlternateBase) : m_list.palette().color(QPalette::Base);
        EXPECT_EQ(m_log.LineKind(nRow), cases[nRow].nKind);
        for (int c = CConvLog::kNumberColumn; c <= CConvLog::kDescriptionColumn; ++c) {
            EXPECT_EQ(m_list.GetItemTextColor(nRow, c), cases[nRow].text) << nRow << "," << c;
            EXPECT_EQ(m_list.GetItemBkColor(nRow, c), back) << nRow << "," << c;
        }
    }

    // After Clear the stripes start again at the top.
    m_log.Clear();
    m_log.AddLine(QStringLiteral("again"), LOG_ERROR);
    // After Clear, the first row is a Base row again.
    EXPECT_EQ(m_list.GetItemBkColor(0, CConvLog::kDescriptionColumn), m_list.palette().color(QPalette::Base));
}

// Under a dark theme the stripes are the palette's and every kind's colour
// keeps its hue and reaches WCAG AA on both stripes.
TEST(ConvLogThemeTest, DarkPaletteStripesAndReadableKinds)
{
    TestApplication();
    const CDarkPalette dark;
    const QPalette pal = CDarkPalette::Palette();
    CReportCtrl list;
    CConvLog log(list);
    log.SetUp();
    // The design colour of each kind; the shown colour may change in lightness but must keep the
    // hue within 0.01 and reach kReadableContrast on both stripes.
    const std::pair<int, QColor> kinds[] = {
        {LOG_INFO, QColor(0, 0, 255)}, {LOG_WARNING, QColor(153, 0, 0)}, {LOG_ERROR, QColor(255, 0, 0)}};
    for (const auto& [nKind, design] : kinds)
        log.AddLine(QStringLiteral("line"), nKind);

    for (int nRow = 0; nRow < 3; ++nRow) {
        const QColor back = list.GetItemBkColor(nRow, CConvLog::kDescriptionColumn);
        EXPECT_EQ(back, pal.color(nRow % 2 ? QPalette::AlternateBase : QPalette::Base)) << nRow;
        const QColor text = list.GetItemTextColor(nRow, CConvLog::kDescriptionColumn);
        const QColor design = kinds[nRow].second;
        EXPECT_NEAR(text.hslHueF(), design.hslHueF(), 0.01) << nRow;
        // Checked against both stripe colours, since a line of either kind can land on either
        // stripe.
        for (const QColor& stripe : {pal.color(QPalette::Base), pal.color(QPalette::AlternateBase)})
            EXPECT_GE(ContrastRatio(text, stripe), kReadableContrast) << nRow << " " << text.name().toStdString();
    }
    // Warning and error stay apart, though both turn light red.
    EXPECT_GE(ContrastRatio(list.GetItemTextColor(1, CConvLog::kDescriptionColumn),
                            list.GetItemTextColor(2, CConvLog::kDescriptionColumn)),
              1.5);
}

TEST_F(ConvLogTest, TheNewestLineIsScrolledIntoView)
{
    // A view small enough that 200 rows overflow it.
    m_list.resize(400, 150);
    m_list.show();
    for (int i = 0; i < 200; ++i) {
        m_log.AddLine(QString::number(i), LOG_INFO);
        // Checked at rows 0, 50, 100, 150 and 199.
        if (i % 50 == 0 || i == 199) {
            const QRect rowRect = m_list.visualRect(m_list.model()->index(i, CConvLog::kNumberColumn));
            EXPECT_TRUE(m_list.viewport()->rect().contains(rowRect)) << i;
        }
    }
}

TEST_F(ConvLogTest, DescriptionFitsItsLongestTextNarrowerOrWider)
{
    m_list.show();
    m_log.AddLine(QStringLiteral("short"), LOG_INFO);
    m_log.FitDescription();
    const int nNarrow = m_list.GetColumnWidth(CConvLog::kDescriptionColumn);
    // 500 is the designed width; a short line makes the column narrower than that.
    EXPECT_LT(nNarrow, 500);

    m_log.AddLine(QString(300, QChar(u'W')), LOG_INFO);
    m_log.FitDescription();
    const int nWide = m_list.GetColumnWidth(CConvLog::kDescriptionColumn);
    EXPECT_GT(nWide, 500);
    // At least the full width of the 300-character text.
    EXPECT_GE(nWide, m_list.fontMetrics().horizontalAdvance(QString(300, QChar(u'W'))));
}

TEST_F(ConvLogTest, DescriptionFitsALongLineFarAboveTheView)
{
    m_list.resize(400, 150);
    m_list.show();
    const QString strLong(200, QChar(u'W'));
    m_log.AddLine(strLong, LOG_INFO);
    // 1500 short lines push the long first line far out of view; the fit must still count it, not
    // just the rows on screen.
    for (int i = 0; i < 1500; ++i)
        m_log.AddLine(QStringLiteral("short"), LOG_INFO);
    m_log.FitDescription();
    EXPECT_GE(m_list.GetColumnWidth(CConvLog::kDescriptionColumn), m_list.fontMetrics().horizontalAdvance(strLong));
}

}  // namespace
