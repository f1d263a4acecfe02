// SPDX-License-Identifier: GPL-3.0-or-later
// The folder chooser driven like a user would: the test finds the chooser once
// it is shown, then picks, types, accepts or cancels.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

#include "tests/support/TempHome.h"
#include "tests/support_qt/QtTestApp.h"
#include "ui/FolderDialog.h"

namespace {

// Runs fn on the chooser as soon as it is visible; fn ends the chooser.
void WhenChooserShown(std::function<void(QFileDialog&)> fn)
{
    // The timer lives on the heap and holds a copy of fn because this function returns before the
    // chooser is shown; it polls every 10 ms and deletes itself once the chooser is found.
    auto* pTimer = new QTimer;
    pTimer->setInterval(10);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, fn] {
        for (QWidget* pWidget : QApplication::topLevelWidgets()) {
            auto* pChooser = qobject_cast<QFileDialog*>(pWidget);
            if (pChooser != nullptr && pChooser->isVisible()) {
                pTimer->stop();
                pTimer->deleteLater();
                fn(*pChooser);
                // Each step ends the chooser; one still open means a step
                // failed early, and the test must not hang on it.
                if (pChooser->isVisible()) {
                    ADD_FAILURE() << "chooser left open";
                    pChooser->reject();
                }
                return;
            }
        }
    });
    pTimer->start();
}

// What the chooser's accepting button does.
void Accept(QFileDialog& chooser)
{
    // accept is virtual, so the call through QDialog still runs the chooser's own accept.
    static_cast<QDialog&>(chooser).accept();
}

void TypeName(QFileDialog& chooser, const QString& strName)
{
    // A failed ASSERT returns only from this helper; the chooser then stays open and
    // WhenChooserShown rejects it with a failure.
    auto* pEdit = chooser.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(pEdit, nullptr);
    pEdit->clear();
    QTest::keyClicks(pEdit, strName);
}

// Records the reactions and can refuse to keep the chooser open.
class CRecordingFolderDialog : public CFolderDialog
{
public:
    using CFolderDialog::CFolderDialog;

    // Returned from OnValidateFailed: 1 keeps the chooser open for another try, 0 closes it as
    // cancelled, as the last two tests show.
    int m_nValidateResult = 1;
    std::vector<QString> m_failedNames;
    bool m_bSawBrowserBeforeShown = false;
    bool m_bBrowserSetDuringInit = false;

    std::vector<QString> m_changes;
    // True once DoModal has dropped its handle to the chooser.
    bool BrowserCleared() const { return m_hBrowseWnd.isNull(); }

protected:
    void OnSelChanged(const QString& strPath) override
    {
        // Changes are recorded only while the handle to the chooser is set.
        if (!m_hBrowseWnd.isNull())
            m_changes.push_back(strPath);
    }
    // Called with the chooser before it is shown.
    void OnIUnknown(QFileDialog& browser) override { m_bSawBrowserBeforeShown = !browser.isVisible(); }
    void OnInitialized() override
    {
        // Checked before the base runs, so it proves the handle is set before initialisation ends.
        m_bBrowserSetDuringInit = !m_hBrowseWnd.isNull();
        CFolderDialog::OnInitialized();
    }
    int OnValidateFailed(const QString& strText) override
    {
        m_failedNames.push_back(strText);
        return m_nValidateResult;
    }
};

class FolderDialogTest : public testing::Test
{
protected:
    // m_home is declared before m_strFolder, so it exists when the initialiser makes the folder.
    FolderDialogTest() : m_strFolder(QString::fromStdString(m_home.MakeDir("music/out").string()))
    {
        TestApplication();
        // The only entry of out, so its list view holds exactly one row.
        m_home.MakeDir("music/out/sub");
    }

    CTempHome m_home;
    const QString m_strFolder;
};

TEST_F(FolderDialogTest, OpensAtInitialFolderAndReturnsIt)
{
    CRecordingFolderDialog dlg("Specify the Output Folder", m_strFolder);
    QString strTitle;
    QString strOpenedAt;
    bool bDirectoriesOnly = false;
    WhenChooserShown([&](QFileDialog& chooser) {
        strTitle = chooser.windowTitle();
        strOpenedAt = chooser.directory().absolutePath();
        bDirectoriesOnly =
            chooser.fileMode() == QFileDialog::Directory && chooser.testOption(QFileDialog::ShowDirsOnly);
        Accept(chooser);
    });
    // Accepting makes DoModal return 1 and cancelling 2, in every test here.
    EXPECT_EQ(dlg.DoModal(), 1);
    EXPECT_EQ(strTitle, "Specify the Output Folder");
    EXPECT_EQ(strOpenedAt, m_strFolder);
    EXPECT_TRUE(bDirectoriesOnly);
    EXPECT_EQ(dlg.m_szSelectedPath, m_strFolder);
    EXPECT_TRUE(dlg.m_bSawBrowserBeforeShown);
    EXPECT_TRUE(dlg.m_bBrowserSetDuringInit);
    // After DoModal the handle to the chooser is released.
    EXPECT_TRUE(dlg.BrowserCleared());
}

TEST_F(FolderDialogTest, WithoutInitialFolderOpensAtTheDesktopElseHome)
{
    // A chooser accepted elsewhere first, so the toolkit has a last folder of
    // its own to fall back on.
    CFolderDialog earlier("Specify the Output Folder", m_strFolder + "/sub");
    // Accepted at sub, that folder becomes the toolkit's last one; the cases below show it is not
    // used.
    WhenChooserShown([](QFileDialog& chooser) { Accept(chooser); });
    ASSERT_EQ(earlier.DoModal(), 1);

    const QString strHome = QString::fromStdString(m_home.Path().string());
    m_home.MakeDir("Desk");
    struct Case
    {
        const char* pszUserDirs;  // nullptr: no user-dirs.dirs
        QString strOpensAt;
    };
    // A desktop entry naming an existing folder wins; with no file, or an entry naming a missing
    // folder, the chooser opens at HOME.
    const Case cases[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Desk\"\n", strHome + "/Desk"},
        {nullptr, strHome},
        {"XDG_DESKTOP_DIR=\"$HOME/Gone\"\n", strHome},
    };
    const std::filesystem::path userDirs = m_home.Path() / ".config" / "user-dirs.dirs";
    for (const Case& c : cases) {
        // Removing a missing file only returns false, so each case starts with no file.
        std::filesystem::remove(userDirs);
        if (c.pszUserDirs) {
            std::filesystem::create_directories(userDirs.parent_path());
            std::ofstream(userDirs) << c.pszUserDirs;
        }
        CFolderDialog dlg("Specify the Output Folder");
        QString strOpenedAt;
        WhenChooserShown([&](QFileDialog& chooser) {
            strOpenedAt = chooser.directory().absolutePath();
            chooser.reject();
        });
        EXPECT_EQ(dlg.DoModal(), 2);
        EXPECT_EQ(strOpenedAt.toStdString(), c.strOpensAt.toStdString())
            << (c.pszUserDirs ? c.pszUserDirs : "no user-dirs.dirs");
    }
}

TEST_F(FolderDialogTest, TypedFolderNameIsChosen)
{
    CFolderDialog dlg("Specify the Output Folder", m_strFolder);
    WhenChooserShown([&](QFileDialog& chooser) {
        // A relative name is taken inside the folder the chooser shows, giving m_strFolder +
        // "/sub".
        TypeName(chooser, "sub");
        Accept(chooser);
    });
    EXPECT_EQ(dlg.DoModal(), 1);
    EXPECT_EQ(dlg.m_szSelectedPath, m_strFolder + "/sub");
}

TEST_F(FolderDialogTest, ClickedFolderIsReportedAndChosen)
{
    CRecordingFolderDialog dlg("Specify the Output Folder", m_strFolder);
    WhenChooserShown([&](QFileDialog& chooser) {
        auto* pView = chooser.findChild<QListView*>("listView");
        ASSERT_NE(pView, nullptr);
        // The folder's entries are read in the background.
        ASSERT_TRUE(PumpEventsUntil([&] { return pView->model()->rowCount(pView->rootIndex()) == 1; }));
        const QModelIndex sub = pView->model()->index(0, 0, pView->rootIndex());
        QTest::mouseClick(pView->viewport(), Qt::LeftButton, {}, pView->visualRect(sub).center());
        Accept(chooser);
    });
    EXPECT_EQ(dlg.DoModal(), 1);
    EXPECT_EQ(dlg.m_szSelectedPath, m_strFolder + "/sub");
    // The click reports the folder exactly once through OnSelChanged.
    EXPECT_EQ(dlg.m_changes, std::vector<QString>{m_strFolder + "/sub"});
}

TEST_F(FolderDialogTest, RootHasItsSlash)
{
    CFolderDialog dlg("Specify the Output Folder", "/");
    WhenChooserShown([](QFileDialog& chooser) { Accept(chooser); });
    EXPECT_EQ(dlg.DoModal(), 1);
    // The root comes back as "/", not an empty path.
    EXPECT_EQ(dlg.m_szSelectedPath, "/");
}

TEST_F(FolderDialogTest, CancelAfterChangingSelectionReturnsTwo)
{
    CFolderDialog dlg("Specify the Output Folder", m_strFolder);
    WhenChooserShown([&](QFileDialog& chooser) {
        chooser.setDirectory(m_strFolder + "/sub");
        chooser.reject();
    });
    // Changing folder before cancelling still leaves no selected path.
    EXPECT_EQ(dlg.DoModal(), 2);
    EXPECT_TRUE(dlg.m_szSelectedPath.isEmpty());
}

TEST_F(FolderDialogTest, NameOfNoFolderKeepsChooserOpenByDefaultReaction)
{
    CRecordingFolderDialog dlg("Specify the Output Folder", m_strFolder);
    bool bStillOpen = false;
    WhenChooserShown([&](QFileDialog& chooser) {
        TypeName(chooser, "missing");
        Accept(chooser);
        // Read after accepting: the default reaction of 1 keeps the chooser open, so the test
        // closes it.
        bStillOpen = chooser.isVisible();
        chooser.reject();
    });
    EXPECT_EQ(dlg.DoModal(), 2);
    EXPECT_TRUE(bStillOpen);
    ASSERT_EQ(dlg.m_failedNames.size(), 1u);
    // The failed name reaches OnValidateFailed as a full path inside the opening folder.
    EXPECT_EQ(dlg.m_failedNames[0], m_strFolder + "/missing");
}

TEST_F(FolderDialogTest, RefusedNameClosesAsCancelled)
{
    CRecordingFolderDialog dlg("Specify the Output Folder", m_strFolder);
    dlg.m_nValidateResult = 0;
    WhenChooserShown([&](QFileDialog& chooser) {
        TypeName(chooser, "missing");
        Accept(chooser);
    });
    // With 0 the chooser closes and the result counts as a cancel.
    EXPECT_EQ(dlg.DoModal(), 2);
    EXPECT_EQ(dlg.m_failedNames.size(), 1u);
    EXPECT_TRUE(dlg.m_szSelectedPath.isEmpty());
}

}  // namespace
