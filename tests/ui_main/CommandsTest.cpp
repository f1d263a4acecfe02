// SPDX-License-Identifier: GPL-3.0-or-later
// The commands on list entries: remove, select all, rename, open, properties.
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/qt/QtMessageBox.h"
#include "resources/Resource.h"
#include "tests/support_qt/QtTestApp.h"
#include "tests/support_qt/TestDesktop.h"
#include "tests/ui_main/MainWindowFixture.h"
#include "ui/MainStatusBar.h"

namespace fs = std::filesystem;

// Ctrl+A selects all three rows, the unreadable c.flac included. Deleting a.flac and c.flac leaves
// b.flac, whose 88200 samples at 44100 Hz give the 2.0 seconds the totals must show.
TEST_F(MainWindowTest, DeleteSelectAllAndRemoveAllKeepTotalsAndPanesRight)
{
    OpenWindow();
    Load({WriteFlac("a.flac", 44100, 2, 16, 44100), WriteFlac("b.flac", 44100, 2, 16, 88200), WriteText("c.flac")});

    PressKey(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(List().GetItemCount(RC_ITEM_SELECTED), 3);
    // The selection pane must read exactly what RowTotals() computes again from the list's rows,
    // so the two counts cannot drift apart.
    EXPECT_EQ(Dlg().StatusBar().PaneText(1), QString::fromStdString(RowTotals().SelectionText()));
    EXPECT_TRUE(Dlg().StatusBar().PaneText(1).startsWith("3 file(s) selected, "));

    Select({"a.flac", "c.flac"});
    PressKey(Qt::Key_Delete);
    EXPECT_EQ(ColumnTexts(COLUMN_NAME), QStringList({"b.flac"}));
    EXPECT_EQ(Dlg().Totals().fileCount, 1);
    // The size total is compared with a sum rebuilt from the remaining rows rather than a fixed
    // number, since the encoded size of b.flac is not known in advance.
    EXPECT_NEAR(Dlg().Totals().sizeMB, RowTotals().sizeMB, 1e-12);
    EXPECT_NEAR(Dlg().Totals().seconds, 2.0, 1e-12);
    EXPECT_EQ(Dlg().StatusBar().PaneText(0), QString::fromStdString(Dlg().Totals().ListText()));
    EXPECT_EQ(Dlg().StatusBar().PaneText(1), "No file selected");

    // Delete with nothing selected removes nothing.
    PressKey(Qt::Key_Delete);
    EXPECT_EQ(List().GetItemCount(), 1);

    // Remove All works without a selection and resets the count, size and pane 0 to their empty
    // state, "No file".
    Dlg().OnCommand(ID_REMOVE_ALL);
    EXPECT_EQ(List().GetItemCount(), 0);
    EXPECT_EQ(Dlg().Totals().fileCount, 0);
    EXPECT_NEAR(Dlg().Totals().sizeMB, 0.0, 1e-12);
    EXPECT_EQ(Dlg().StatusBar().PaneText(0), "No file");
}

TEST_F(MainWindowTest, EscapeAndEnterLeaveTheWindowOpen)
{
    OpenWindow();
    // Escape and Return go first through the fixture's helper and then straight to the window.
    // Neither may close it or record an exit code.
    PressKey(Qt::Key_Escape);
    PressKey(Qt::Key_Return);
    QTest::keyClick(&Dlg(), Qt::Key_Escape);
    PumpEventsFor(50);
    EXPECT_TRUE(Dlg().isVisible());
    EXPECT_TRUE(m_exitCodes.empty());
}

TEST_F(MainWindowTest, F2RenamesTheFileOnDiskAndNeverReplacesAnother)
{
    OpenWindow();
    const std::string strA = WriteFlac("a.flac", 44100, 2, 16, 4410);
    const std::string strB = WriteFlac("b.flac", 44100, 1, 16, 44100);
    const auto nSizeB = fs::file_size(strB);
    Load({strA, strB});

    // Makes the row current as well as selected so that F2 edits that row. The editor must start
    // with the full name but select only the stem, e.g. "renamed" of "renamed.flac", the part left
    // of the last dot. Return commits the edit and must end it.
    auto renameTo = [&](const QString& strFrom, const QString& strTo) {
        Select({strFrom});
        List().setCurrentIndex(List().model()->index(RowOf(strFrom), 0));
        PressKey(Qt::Key_F2);
        ASSERT_TRUE(List().IsEditing());
        EXPECT_EQ(List().Editor()->text(), strFrom);
        EXPECT_EQ(List().Editor()->selectedText(), strFrom.left(strFrom.lastIndexOf('.')));
        List().Editor()->setText(strTo);
        QTest::keyClick(List().Editor(), Qt::Key_Return);
        EXPECT_FALSE(List().IsEditing());
    };

    // An accepted rename moves the file on disk and relabels its row, with no message box.
    renameTo("a.flac", "renamed.flac");
    EXPECT_FALSE(fs::exists(strA));
    EXPECT_TRUE(fs::exists(m_dir / "renamed.flac"));
    EXPECT_NE(RowOf("renamed.flac"), -1);
    EXPECT_TRUE(m_pBoxes->Asked().empty());

    // Onto another file, out of the folder, or to nothing: refused, the old
    // name is back in the cell and both files are untouched.
    // The box names the file and the cause.
    const std::string strRenamed = (m_dir / "renamed.flac").string();
    // Each refused target, paired with the reason the box must give: an existing sibling, a path
    // out of the folder, and the folder itself.
    const std::pair<QString, std::string> bad[] = {
        {"b.flac", "a file named \"b.flac\" already exists"},
        {"../escaped.flac", "\"../escaped.flac\" is not a file name within the folder"},
        {".", "\".\" is not a file name within the folder"},
    };
    for (const auto& [strBad, strReason] : bad) {
        renameTo("renamed.flac", strBad);
        EXPECT_NE(RowOf("renamed.flac"), -1) << strBad.toStdString();
        ASSERT_FALSE(m_pBoxes->Asked().empty());
        // The box text is "Fail to Rename File!\n", then the full old path, ": ", the reason and a
        // final ".", and it has only an OK button.
        EXPECT_EQ(m_pBoxes->Asked().back().strText, "Fail to Rename File!\n" + strRenamed + ": " + strReason + ".");
        EXPECT_EQ(m_pBoxes->Asked().back().nType, unsigned(MB_OK));
    }
    // Exactly one box for each refused try. The unchanged size of b.flac shows it was not
    // overwritten, and no escaped.flac may appear in the parent folder.
    EXPECT_EQ(m_pBoxes->Asked().size(), 3u);
    EXPECT_TRUE(fs::exists(m_dir / "renamed.flac"));
    EXPECT_EQ(fs::file_size(strB), nSizeB);
    EXPECT_FALSE(fs::exists(m_dir.parent_path() / "escaped.flac"));
}

TEST_F(MainWindowTest, OpenOfAVanishedFileAsksAndRemovesItOnYes)
{
    OpenWindow();
    const std::string strGone = WriteFlac("gone.flac", 44100, 2, 16, 44100);
    Load({strGone, WriteFlac("kept.flac", 44100, 2, 16, 4410)});
    // The file vanishes after loading, so its row stays while Open finds nothing on disk.
    fs::remove(strGone);
    Select({"gone.flac"});

    // No keeps both rows, but the question must still be asked once, with Yes/No buttons and a
    // warning icon.
    m_pBoxes->PushAnswer(IDNO);
    Dlg().OnCommand(ID_FILE_OPEN);
    ASSERT_EQ(m_pBoxes->Asked().size(), 1u);
    EXPECT_EQ(m_pBoxes->Asked()[0].strText, "File NOT Found!  Remove It from the List?");
    EXPECT_EQ(m_pBoxes->Asked()[0].nType, unsigned(MB_YESNO | MB_ICONWARNING));
    EXPECT_EQ(List().GetItemCount(), 2);

    // Yes drops the row. kept.flac's 4410 samples at 44100 Hz leave 0.1 seconds in the totals.
    m_pBoxes->PushAnswer(IDYES);
    Dlg().OnCommand(ID_FILE_OPEN);
    EXPECT_EQ(ColumnTexts(COLUMN_NAME), QStringList({"kept.flac"}));
    EXPECT_EQ(Dlg().Totals().fileCount, 1);
    EXPECT_NEAR(Dlg().Totals().seconds, 0.1, 1e-9);
    EXPECT_EQ(Dlg().StatusBar().PaneText(0), QString::fromStdString(Dlg().Totals().ListText()));
}

// During a load Yes could not remove the entry, so the question waits for
// the load to end.
TEST_F(MainWindowTest, OpenOfAVanishedFileDuringALoadAsksOnlyAfterIt)
{
    OpenWindow();
    const std::string strGone = WriteFlac("gone.flac", 44100, 2, 16, 4410);
    Load({strGone});
    fs::remove(strGone);

    QStringList asked;
    // Every box of the second load goes through this handler, which answers Yes to each. On the
    // first box, while the load is held inside it, Open is issued on the vanished entry.
    const MessageBoxHandler fnPrevious = InstallQtMessageBoxes([&](const QString& strText, const QString&, unsigned) {
        asked << strText;
        // The load waits in its probe's box while the user opens the entry.
        if (asked.size() == 1) {
            Select({"gone.flac"});
            Dlg().OnCommand(ID_FILE_OPEN);
        }
        return int(IDYES);
    });
    Load({WriteText("slow-text.flac")});
    // Puts the earlier handler back, so the later boxes reach the fixture's scripted answers
    // again.
    SetMessageBoxHandler(fnPrevious);
    // A single box proves that the Open issued during the load asked nothing, and the row of
    // gone.flac is still there.
    ASSERT_EQ(asked.size(), 1) << asked.join('|').toStdString();
    EXPECT_TRUE(asked[0].startsWith("Invalid Flac File: ")) << asked[0].toStdString();
    EXPECT_NE(RowOf("gone.flac"), -1);

    m_pBoxes->PushAnswer(IDYES);
    Select({"gone.flac"});
    // Once the load has ended, the same Open asks at once, and Yes leaves only the text file's
    // row.
    Dlg().OnCommand(ID_FILE_OPEN);
    ASSERT_EQ(m_pBoxes->Asked().size(), 1u);
    EXPECT_EQ(m_pBoxes->Asked()[0].strText, "File NOT Found!  Remove It from the List?");
    EXPECT_EQ(ColumnTexts(COLUMN_NAME), QStringList({"slow-text.flac"}));
    EXPECT_EQ(Dlg().Totals().fileCount, 1);
}

namespace {

// Takes the place of the desktop's file opener, which would report only that
// it started.
class COpenedFiles : public QObject
{
    Q_OBJECT
public:
    // Registering for the "file" scheme sends each QDesktopServices::openUrl of a local file to
    // Open instead of a real program. The destructor removes the handler, so each loop iteration
    // starts without a recorded URL.
    COpenedFiles() { QDesktopServices::setUrlHandler("file", this, "Open"); }
    ~COpenedFiles() override { QDesktopServices::unsetUrlHandler("file"); }
    QList<QUrl> m_urls;
public slots:
    void Open(const QUrl& url) { m_urls << url; }
};

// Builds the text of a desktop entry. Its MimeType line is left out when strMimeTypes is empty,
// and strMore is added unchanged after Exec.
std::string DesktopEntry(const std::string& strMimeTypes, const std::string& strExec, const std::string& strMore = "")
{
    return "[Desktop Entry]\nType=Application\nName=Player\nExec=" + strExec + "\n" +
           (strMimeTypes.empty() ? "" : "MimeType=" + strMimeTypes + "\n") + strMore;
}

}  // namespace

// Open asks the desktop's associations whether anything opens the file, and
// says so when nothing will.
TEST_F(MainWindowTest, OpenWithoutAnApplicationForTheTypeSaysSo)
{
    // Each case lists files written under the test home and whether Open must reach the URL
    // handler (true) or show the warning box (false).
    const struct
    {
        const char* pszCase;
        std::vector<std::pair<std::string, std::string>> files;
        bool bOpens;
    } cases[] = {
        {"nothing installed", {}, false},
        {"an application for the type",
         {{"XDG_DATA_DIRS/applications/player.desktop", DesktopEntry("audio/flac;", "true %U")}},
         true},
        {"an application for an alias",
         {{"XDG_DATA_HOME/applications/player.desktop", DesktopEntry("audio/x-flac", "\"/bin/true\" %f")}},
         true},
        {"its program is missing",
         {{"XDG_DATA_HOME/applications/player.desktop", DesktopEntry("audio/flac;", "kestrune-no-such-player %f")}},
         false},
        {"hidden",
         {{"XDG_DATA_HOME/applications/player.desktop", DesktopEntry("audio/flac;", "true", "Hidden=true\n")}},
         false},
        {"its association removed",
         {{"XDG_DATA_DIRS/applications/player.desktop", DesktopEntry("audio/flac;", "true")},
          {".config/mimeapps.list", "[Removed Associations]\naudio/flac=player.desktop;\n"}},
         false},
        {"a default application named by the user",
         {{"XDG_DATA_HOME/applications/sub/player.desktop", DesktopEntry("", "true")},
          {".config/mimeapps.list", "[Default Applications]\naudio/flac=sub-player.desktop\n"}},
         true},
    };
    OpenWindow();
    Load({WriteFlac("song.flac", 44100, 2, 16, 4410)});
    Select({"song.flac"});
    const QUrl song = QUrl::fromLocalFile(QString::fromStdString((m_dir / "song.flac").string()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        // A new CTestDesktop for each case. mimeapps.list is deleted so that one case's removed or
        // default associations do not leak into the next.
        const CTestDesktop desktop(m_pHome->Path());
        fs::remove(m_pHome->Path() / ".config" / "mimeapps.list");
        for (const auto& [strFile, strText] : c.files) {
            // Parent folders are created first, since entries sit in nested folders such as
            // applications/sub.
            fs::create_directories((m_pHome->Path() / strFile).parent_path());
            desktop.Write(strFile, strText);
        }
        COpenedFiles opened;
        // The box count is taken before each case, so each case checks only the boxes it causes
        // itself.
        const size_t nAskedBefore = m_pBoxes->Asked().size();

        Dlg().OnCommand(ID_FILE_OPEN);

        const auto asked = m_pBoxes->Asked();
        if (c.bOpens) {
            // An opener was found, so the song's URL reached the handler once and no box appeared.
            EXPECT_EQ(opened.m_urls, QList<QUrl>{song});
            EXPECT_EQ(asked.size(), nAskedBefore);
        } else {
            EXPECT_TRUE(opened.m_urls.isEmpty());
            ASSERT_EQ(asked.size(), nAskedBefore + 1);
            // No usable opener: the URL handler got nothing and a single OK warning names the
            // missing association.
            EXPECT_EQ(asked.back().strText, "There is no application associated with the given file name extension.");
            EXPECT_EQ(asked.back().nType, unsigned(MB_OK | MB_ICONWARNING));
        }
        // The entries are removed after each case so the next one sees only its own files.
        fs::remove_all(m_pHome->Path() / "XDG_DATA_HOME");
        fs::remove_all(m_pHome->Path() / "XDG_DATA_DIRS");
    }
}

TEST_F(MainWindowTest, PropertiesWithoutAFileManagerShowOurOwnWindow)
{
    // No session bus: nothing on the desktop can answer.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kestrune-test-bus");
    // Both files are loaded and selected in reverse order to check which one Properties picks.
    OpenWindow();
    Load({WriteFlac("a.flac", 44100, 2, 16, 4410), WriteFlac("b.flac", 44100, 2, 16, 4410)});
    Select({"b.flac", "a.flac"});
    Dlg().OnCommand(ID_PROPERTIES);

    QDialog* pProperties = nullptr;
    // The window may appear only after OnCommand returns, so events are pumped until a visible
    // top-level dialog whose title ends in " Properties" exists.
    ASSERT_TRUE(PumpEventsUntil([&] {
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            if (auto* pDialog = qobject_cast<QDialog*>(pWidget);
                pDialog && pDialog->isVisible() && pDialog->windowTitle().endsWith(" Properties"))
                pProperties = pDialog;
        return pProperties != nullptr;
    }));
    // The topmost selected row's file.
    EXPECT_EQ(pProperties->windowTitle(), "a.flac Properties");
    QStringList texts;
    for (QLabel* pLabel : pProperties->findChildren<QLabel*>())
        texts << pLabel->text();
    // One of the window's labels must show the folder the file sits in.
    EXPECT_TRUE(texts.contains(QString::fromStdString(m_dir.string()))) << texts.join('|').toStdString();
    // Closing the window keeps it from staying open during later tests.
    pProperties->close();
}

#include "CommandsTest.moc"
