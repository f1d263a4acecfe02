// SPDX-License-Identifier: GPL-3.0-or-later
// Every window follows the desktop's font: at 12 and 16 pt they grow, and no
// label, button or frame title is cut off.
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <gtest/gtest.h>

#include "settings/ConversionSettings.h"
#include "tests/support/TempHome.h"
#include "tests/support_qt/QtTestApp.h"
#include "tests/ui_options/ModalDriver.h"
#include "ui/AboutDlg.h"
#include "ui/ConvProg.h"
#include "ui/MainWindow.h"
#include "ui/Option.h"
#include "ui/ProcessingDlg.h"

namespace {

// Texts that do not fit their control, as "text (needs WxH, has WxH)".
QStringList ClippedTexts(QWidget& window)
{
    QStringList clipped;
    const auto check = [&clipped](const QString& strText, QSize need, QSize have) {
        if (need.width() > have.width() || need.height() > have.height())
            clipped << QStringLiteral("%1 (needs %2x%3, has %4x%5)")
                           .arg(strText)
                           .arg(need.width())
                           .arg(need.height())
                           .arg(have.width())
                           .arg(have.height());
    };
    for (QWidget* pChild : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QFontMetrics metrics = pChild->fontMetrics();
        if (auto* pLabel = qobject_cast<QLabel*>(pChild); pLabel && !pLabel->text().isEmpty()) {
            const QSize need = pLabel->wordWrap() ? QSize(1, pLabel->heightForWidth(pLabel->width()))
                                                  : QSize(metrics.horizontalAdvance(pLabel->text()), metrics.height());
            check(pLabel->text(), need, pLabel->size());
        } else if (auto* pCheck = qobject_cast<QCheckBox*>(pChild)) {
            const int nIndicator = pCheck->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, pCheck) +
                                   pCheck->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, pCheck);
            check(pCheck->text(), {nIndicator + metrics.horizontalAdvance(pCheck->text()), metrics.height()},
                  pCheck->size());
        } else if (auto* pButton = qobject_cast<QAbstractButton*>(pChild)) {
            check(pButton->text(), {metrics.horizontalAdvance(pButton->text()), metrics.height()}, pButton->size());
        } else if (auto* pGroup = qobject_cast<QGroupBox*>(pChild)) {
            check(pGroup->title(), {metrics.horizontalAdvance(pGroup->title()), metrics.height()}, pGroup->size());
        }
    }
    return clipped;
}

class FontSizeTest : public testing::TestWithParam<int>
{
protected:
    FontSizeTest() : m_previous((TestApplication(), QApplication::font()))
    {
        g_settings = ConversionSettings{};
        InitSettingsStore();
        QFont font = m_previous;
        font.setPointSize(GetParam());
        QApplication::setFont(font);
    }
    ~FontSizeTest() override { QApplication::setFont(m_previous); }

    // A window's size at the desktop's former font.
    template <class T, class... Args>
    QSize SizeAtFormerFont(Args... args)
    {
        const QFont now = QApplication::font();
        QApplication::setFont(m_previous);
        const QSize size = T(args...).size();
        QApplication::setFont(now);
        return size;
    }

    template <class T>
    void ExpectLargerAndUnclipped(T& window, QSize former)
    {
        SCOPED_TRACE(window.windowTitle().toStdString());
        EXPECT_EQ(window.font().pointSize(), GetParam());
        EXPECT_GT(window.width(), former.width());
        EXPECT_GT(window.height(), former.height());
        const QStringList clipped = ClippedTexts(window);
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QStringLiteral("; ")).toStdString();
    }

    QFont m_previous;
    CTempHome m_home;
};

TEST_P(FontSizeTest, EveryWindowGrowsWithTheDesktopFontAndClipsNoText)
{
    CAboutDlg about;
    WhenModalShown<CAboutDlg>([](CAboutDlg& shown) { static_cast<QDialog&>(shown).reject(); });
    about.DoModal();  // the version line is set when it opens
    ExpectLargerAndUnclipped(about, SizeAtFormerFont<CAboutDlg>());

    const QSize formerOptions = SizeAtFormerFont<COption>();
    COption options;
    WhenModalShown<COption>([&](COption& shown) {
        ExpectLargerAndUnclipped(shown, formerOptions);
        static_cast<QDialog&>(shown).reject();
    });
    options.DoModal();

    CConvProg progress;
    ExpectLargerAndUnclipped(progress, SizeAtFormerFont<CConvProg>());
    CProcessing processing(nullptr);
    ExpectLargerAndUnclipped(processing, SizeAtFormerFont<CProcessing>(nullptr));
    CVESKDlg main;
    ExpectLargerAndUnclipped(main, SizeAtFormerFont<CVESKDlg>());
}

INSTANTIATE_TEST_SUITE_P(DesktopFonts, FontSizeTest, testing::Values(12, 16));

}  // namespace
