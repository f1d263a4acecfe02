// SPDX-License-Identifier: GPL-3.0-or-later
// Every window follows the desktop's font: at 12 and 16 pt they grow, and no
// label, button, frame title, combo box item or column title is cut off.
#include <gtest/gtest.h>

#include "settings/ConversionSettings.h"
#include "tests/support/TempHome.h"
#include "tests/support_qt/ClippedTexts.h"
#include "tests/support_qt/QtTestApp.h"
#include "tests/ui_options/ModalDriver.h"
#include "ui/AboutDlg.h"
#include "ui/ConvProg.h"
#include "ui/MainWindow.h"
#include "ui/Option.h"
#include "ui/ProcessingDlg.h"

namespace {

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

    // Set up as when they open, so the lists have their columns.
    CConvProg progress;
    progress.Create();
    ExpectLargerAndUnclipped(progress, SizeAtFormerFont<CConvProg>());
    CProcessing processing(nullptr);
    ExpectLargerAndUnclipped(processing, SizeAtFormerFont<CProcessing>(nullptr));
    CVESKDlg main;
    main.Create();
    ExpectLargerAndUnclipped(main, SizeAtFormerFont<CVESKDlg>());
}

INSTANTIATE_TEST_SUITE_P(DesktopFonts, FontSizeTest, testing::Values(12, 16));

}  // namespace
