// SPDX-License-Identifier: GPL-3.0-or-later
// Colours from the palette: contrast by WCAG 2, readable shades of a colour,
// and the report list's rows and hint under a dark theme.
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/support_qt/DarkPalette.h"
#include "tests/support_qt/QtTestApp.h"
#include "ui/controls/ReportCtrl.h"
#include "ui/controls/ThemeColours.h"

namespace {

// Each expected ratio follows the WCAG 2 formula (L1 + 0.05) / (L2 + 0.05), with the lighter
// colour's relative luminance on top, so the order of the two colours does not matter. Red's
// luminance is 0.2126, which gives 1.05 / 0.2626 = 4.00 on white, and blue's is 0.0722, which
// gives 1.05 / 0.1222 = 8.59.
TEST(ThemeColoursTest, ContrastRatioFollowsWcag)
{
    struct Case
    {
        QColor a, b;
        double dRatio;
    };
    const Case cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::black, 21.0},
        {QColor(119, 119, 119), QColor(119, 119, 119), 1.0},
        {QColor(255, 0, 0), Qt::white, 4.00},  // pure red fails AA on white
        {QColor(0, 0, 255), Qt::white, 8.59},
        {QColor(118, 118, 118), Qt::white, 4.54},  // the lightest grey that passes
    };
    // The tolerance of 0.01 allows for the expected values being rounded to two places, and the
    // streamed colour names say which pair failed.
    for (const Case& c : cases)
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.dRatio, 0.01)
            << c.a.name().toStdString() << " on " << c.b.name().toStdString();
}

TEST(ThemeColoursTest, ReadableShadesKeepTheirHueAndReachTheRatioOnEveryBackground)
{
    struct Case
    {
        QColor colour;
        std::initializer_list<QColor> backgrounds;
        bool bUnchanged;
    };
    const Case cases[] = {
        {QColor(0, 0, 255), {Qt::white}, true},
        {QColor(153, 0, 0), {Qt::white, QColor(243, 245, 252)}, true},
        {QColor(255, 0, 0), {Qt::white, QColor(243, 245, 252)}, false},        // darkened
        {QColor(0, 0, 255), {QColor(27, 30, 32), QColor(35, 38, 41)}, false},  // lightened
        {QColor(153, 0, 0), {QColor(27, 30, 32), QColor(35, 38, 41)}, false},
        {QColor(255, 0, 0), {QColor(27, 30, 32)}, false},
        {QColor(255, 165, 0), {Qt::white, QColor(255, 225, 241)}, false},  // orange on pale pink
    };
    for (const Case& c : cases) {
        // Each colour is made readable against all of its backgrounds at once, so one shade has to
        // reach the ratio on the darkest and the lightest of them together.
        const QColor readable = ReadableOn(c.colour, c.backgrounds);
        SCOPED_TRACE(c.colour.name().toStdString() + " -> " + readable.name().toStdString());
        for (const QColor& background : c.backgrounds)
            EXPECT_GE(ContrastRatio(readable, background), kReadableContrast) << background.name().toStdString();
        // bUnchanged records whether the input already passed on every background: blue on white
        // (8.59) comes back as it was, while pure red on white (4.00) has to be darkened.
        EXPECT_EQ(readable == c.colour, c.bUnchanged);
        // The hue must survive the adjustment; hslHueF runs from 0 to 1, so 0.01 is a little under
        // four degrees.
        EXPECT_NEAR(readable.hslHueF(), c.colour.hslHueF(), 0.01);
    }
}

TEST(ThemeColoursTest, NoShadeReadsWellOnMidGreyAndWhiteSoTheBetterExtremeIsTaken)
{
    // The third argument asks for 7.0 instead of the default ratio. Grey 119 has a luminance of
    // about 0.184, so black reaches only about 4.7 on it and white about 4.5, and no shade of red
    // reaches 7 on both backgrounds. Black's worst case (4.7) beats white's (1.0, on white
    // itself), so black is expected.
    const QColor readable = ReadableOn(QColor(255, 0, 0), {QColor(119, 119, 119), Qt::white}, 7.0);
    EXPECT_TRUE(readable == QColor(Qt::black) || readable == QColor(Qt::white));
    EXPECT_EQ(readable, QColor(Qt::black));
}

// With a dark theme the list's rows are the palette's, not fixed white, and
// every colour drawn on them reads well.
TEST(ThemeColoursTest, ReportListUnderADarkPalette)
{
    TestApplication();
    // Held in a named object so it lasts until the end of the test.
    const CDarkPalette dark;
    const QPalette pal = CDarkPalette::Palette();
    CReportCtrl list;
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 200);
    ReportPolicy policy;
    // Rows whose item data is non-null count as invalid; row 2 is given such data below.
    policy.isRowInvalid = [](const void* pData) { return pData != nullptr; };
    policy.hints = {"Add some files"};
    list.SetPolicy(policy);
    list.resize(400, 200);
    list.SetShowHints(true);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    // The empty list's hint: link-coloured text on the base colour.
    const QImage hint = list.viewport()->grab().toImage();
    // The expected hint colour is worked out the same way the test expects the control to work it
    // out, so exact pixel matches can be counted.
    const QColor hintText = ReadableOn(pal.color(QPalette::Link), {pal.color(QPalette::Base)});
    int nBase = 0, nText = 0, nBright = 0;
    for (int y = 0; y < hint.height(); ++y) {
        for (int x = 0; x < hint.width(); ++x) {
            const QColor pixel = hint.pixelColor(x, y);
            nBase += pixel == pal.color(QPalette::Base);
            nText += pixel == hintText;
            // A lightness above 0.9 would show a fixed white background or white text left over
            // from a light theme.
            nBright += pixel.lightnessF() > 0.9;
        }
    }
    // More than half of the viewport must be exactly the base colour, which rules out any other
    // fill behind the hint.
    EXPECT_GT(nBase, hint.width() * hint.height() / 2);
    EXPECT_GT(nText, 0);
    EXPECT_EQ(nBright, 0);

    for (int r = 0; r < 3; ++r)
        list.InsertItem(r, QStringLiteral("row %1").arg(r));
    // Static so its address stays valid while the list holds it; only its being non-null matters.
    static int s_invalid = 0;
    list.SetItemData(2, &s_invalid);
    list.RecolourRows(false);
    const CReportCtrl::RowColours rows = list.GetRowColours();
    EXPECT_EQ(list.GetItemBkColor(0, 0), pal.color(QPalette::Base));
    EXPECT_EQ(list.GetItemBkColor(1, 0), pal.color(QPalette::AlternateBase));
    EXPECT_EQ(list.GetItemBkColor(2, 0), rows.invalid.rgb());
    // Every background the list can use (plain, alternate, tinted and invalid) must stay dark and
    // carry both the palette's text and a readable red at the required ratio.
    for (const QColor& back : {rows.even, rows.odd, rows.evenTint, rows.oddTint, rows.invalid}) {
        EXPECT_LT(back.lightnessF(), 0.3) << back.name().toStdString();
        EXPECT_GE(ContrastRatio(pal.color(QPalette::Text), back), kReadableContrast) << back.name().toStdString();
        EXPECT_GE(ContrastRatio(list.ReadableTextColour(Qt::red), back), kReadableContrast);
    }
    // The tints still show.
    EXPECT_NE(rows.evenTint, rows.even);
    EXPECT_NE(rows.invalid, rows.even);
    EXPECT_EQ(list.GetItemTextColor(0, 0), pal.color(QPalette::Text));
}

}  // namespace
