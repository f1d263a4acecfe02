// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: its controls, version and licence, the homepage link, and a title
// bar that cannot close it.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "KestruneVersion.h"
#include "resources/Resource.h"
#include "tests/support_qt/QtTestApp.h"
#include "tests/ui_options/ModalDriver.h"
#include "ui/AboutDlg.h"
#include "ui/controls/HyperLink.h"

namespace {

// Each test gets the shared application and a URL opener that only records the URLs it is given
// and reports success, so clicking the link opens nothing; the destructor puts the previous opener
// back.
class AboutDlgTest : public testing::Test
{
protected:
    AboutDlgTest()
    {
        TestApplication();
        m_fnPreviousOpener = CHyperLink::SetUrlOpener([this](const QUrl& url) {
            m_opened.push_back(url);
            return true;
        });
    }
    ~AboutDlgTest() override { CHyperLink::SetUrlOpener(m_fnPreviousOpener); }

    std::vector<QUrl> m_opened;
    CHyperLink::UrlOpener m_fnPreviousOpener;
};

TEST_F(AboutDlgTest, ShowsIconNameVersionAndHomepageLink)
{
    CAboutDlg dlg;
    QStringList texts;
    bool bIconShown = false;
    // The callback inspects the shown dialog and then ends it, so DoModal returns.
    WhenModalShown<CAboutDlg>([&](CAboutDlg& shown) {
        for (QLabel* pLabel : shown.findChildren<QLabel*>()) {
            // A label with a pixmap counts as the icon; the hyperlink is left out of the texts and
            // checked on its own below.
            if (!pLabel->pixmap().isNull())
                bIconShown = true;
            else if (!qobject_cast<CHyperLink*>(pLabel))
                texts << pLabel->text();
        }
        static_cast<QDialog&>(shown).reject();
    });
    dlg.DoModal();

    EXPECT_EQ(dlg.windowTitle(), "About Kestrune");
    EXPECT_TRUE(bIconShown);
    EXPECT_TRUE(texts.contains("Kestrune"));
    EXPECT_TRUE(texts.contains("Homepage:"));
    EXPECT_TRUE(texts.contains(QString("Version ") + kKestruneVersion)) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Licence: GPL-3.0-or-later")) << texts.join('|').toStdString();

    // Looked up by control id, the link must be the same object the dialog hands out as
    // HomepageLink.
    CHyperLink* pLink = dlg.GetDlgItemAs<CHyperLink>(IDC_HOMEPAGE);
    ASSERT_NE(pLink, nullptr);
    EXPECT_EQ(pLink, dlg.HomepageLink());
    EXPECT_EQ(pLink->LinkTarget(), QString(kHomepageUrl));
    EXPECT_EQ(pLink->text(), QString(kHomepageUrl));
    EXPECT_EQ(pLink->toolTip(), QString(kHomepageUrl));
    EXPECT_TRUE(QUrl(kHomepageUrl).isValid());
}

TEST_F(AboutDlgTest, LinkOpensHomepage)
{
    CAboutDlg dlg;
    bool bVisited = false;
    WhenModalShown<CAboutDlg>([&](CAboutDlg& shown) {
        CHyperLink* pLink = shown.HomepageLink();
        QTest::mouseClick(pLink, Qt::LeftButton, Qt::NoModifier, pLink->rect().center());
        // Read before OK closes the dialog; the click is what marks the link visited.
        bVisited = pLink->WasVisited();
        shown.GetDlgItemAs<QPushButton>(IDC_OK)->click();
    });
    // Ending with the OK button makes DoModal return IDC_OK.
    EXPECT_EQ(dlg.DoModal(), IDC_OK);
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0], QUrl(kHomepageUrl));
    EXPECT_TRUE(bVisited);
}

TEST_F(AboutDlgTest, TitleBarCannotCloseItButOkAndEscapeDo)
{
    CAboutDlg dlg;
    EXPECT_FALSE(dlg.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(dlg.windowFlags().testFlag(Qt::WindowTitleHint));

    bool bOpenAfterClose = false;
    WhenModalShown<CAboutDlg>([&](CAboutDlg& shown) {
        // A plain close is ignored, so the dialog is still visible and OK has to end it.
        shown.close();
        bOpenAfterClose = shown.isVisible();
        shown.GetDlgItemAs<QPushButton>(IDC_OK)->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDC_OK);
    EXPECT_TRUE(bOpenAfterClose);

    // The same dialog object runs modally a second time; Escape ends it with IDC_CANCEL.
    WhenModalShown<CAboutDlg>([](CAboutDlg& shown) { QTest::keyClick(&shown, Qt::Key_Escape); });
    EXPECT_EQ(dlg.DoModal(), IDC_CANCEL);
}

}  // namespace
