// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/ui_main/MainWindowFixture.h"

#include <QHeaderView>
#include <QTest>
#include <fstream>

#include "filelist/AudioFileInfo.h"
#include "settings/ConversionSettings.h"
#include "tests/support/FlacFixture.h"
#include "tests/support_qt/QtTestApp.h"

void MainWindowTest::SetUp()
{
    TestApplication();
    // Every test starts as a fresh process would, whatever the last one chose.
    g_settings = ConversionSettings{};
    // Each test gets its own temporary home, and the FLAC folder is made inside it below.
    m_pHome = std::make_unique<CTempHome>();
    m_pBoxes = std::make_unique<CScriptedMessageBoxes>();
    // A window that ends the process has its exit code recorded in m_exitCodes instead. The hook
    // it replaces is kept so TearDown can put it back.
    m_fnPreviousExit = CVESKDlg::SetProcessExit([this](int nCode) { m_exitCodes.push_back(nCode); });
    m_dir = m_pHome->MakeDir("flac");
}

void MainWindowTest::TearDown()
{
    // Teardown runs in reverse order of SetUp: the window goes first, while the exit hook and the
    // scripted message boxes are still in place.
    m_pDlg.reset();
    CVESKDlg::SetProcessExit(std::move(m_fnPreviousExit));
    m_pBoxes.reset();
    m_pHome.reset();
}

CTestMainDlg& MainWindowTest::OpenWindow()
{
    // The old window is destroyed before the new one is built, so two windows never exist at once.
    m_pDlg.reset();
    m_pDlg = std::make_unique<CTestMainDlg>();
    m_pDlg->Create();
    m_pDlg->show();
    m_pDlg->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(m_pDlg.get()));
    // The file list gets focus because PressKey sends its keys there.
    m_pDlg->FileList().setFocus();
    return *m_pDlg;
}

void MainWindowTest::CloseWindow()
{
    m_pDlg->close();
    m_pDlg.reset();
}

std::string MainWindowTest::WriteFlac(const std::string& strName, uint32_t nRate, uint32_t nChannels, uint32_t nBits,
                                      uint32_t nFrames)
{
    FlacFixtureShape shape;
    shape.sampleRate = nRate;
    shape.channels = nChannels;
    shape.bitsPerSample = nBits;
    // The samples are a 440 Hz sine at half amplitude, nFrames frames long; 0 frames gives a
    // stream with no audio.
    shape.samples = MakeSine(nFrames, nChannels, nBits, nRate, 440.0, 0.5);
    const std::string strPath = (m_dir / strName).string();
    EXPECT_TRUE(WriteFlacFixture(strPath, shape)) << strPath;
    return strPath;
}

std::string MainWindowTest::WriteText(const std::string& strName)
{
    const std::string strPath = (m_dir / strName).string();
    // The file keeps its .flac name but its text content is not a FLAC stream.
    std::ofstream(strPath) << "not a FLAC stream\n";
    return strPath;
}

void MainWindowTest::StartLoad(const std::vector<std::string>& paths)
{
    QStringList chosen;
    for (const std::string& strPath : paths)
        chosen << QString::fromStdString(strPath);
    // The file dialog is replaced by one that returns these paths; an empty list acts as a dialog
    // that chose nothing. F6 only starts the load and does not wait for it.
    m_pDlg->m_fnChooseFiles = [chosen](QWidget*) { return chosen; };
    PressKey(Qt::Key_F6);
}

void MainWindowTest::Load(const std::vector<std::string>& paths)
{
    StartLoad(paths);
    // The wait lasts up to 30 s. A failed ASSERT returns only from Load, not from the calling
    // test.
    ASSERT_TRUE(PumpEventsUntil([this] { return !m_pDlg->IsLoading(); }, 30000));
}

void MainWindowTest::PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Keys reach the window's shortcuts only while it is the active window,
    // which it is again only some time after a modal window closed.
    if (!m_pDlg->isActiveWindow()) {
        m_pDlg->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_pDlg.get()));
    }
    QTest::keyClick(&m_pDlg->FileList(), key, modifiers);
}

void MainWindowTest::ClickHeader(int nColumn)
{
    QHeaderView* pHeader = List().header();
    // The click goes to the middle of the column's header section, measured from the viewport so
    // that scrolling is taken into account.
    const QPoint pos(pHeader->sectionViewportPosition(nColumn) + pHeader->sectionSize(nColumn) / 2,
                     pHeader->height() / 2);
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
}

QStringList MainWindowTest::ColumnTexts(int nColumn) const
{
    QStringList texts;
    for (int nRow = 0; nRow < m_pDlg->FileList().GetItemCount(); ++nRow)
        texts << m_pDlg->FileList().GetItemText(nRow, nColumn);
    return texts;
}

int MainWindowTest::RowOf(const QString& strName) const
{
    // The result is the first row with that name, or −1 when no row has it.
    return static_cast<int>(ColumnTexts(COLUMN_NAME).indexOf(strName));
}

void MainWindowTest::Select(const QStringList& names)
{
    // Every row is deselected first, so Select replaces the selection rather than adding to it.
    List().SetAllItemStates(RC_ITEM_ALL, RC_ITEM_UNSELECTED);
    for (const QString& strName : names)
        List().SetItemStates(RowOf(strName), RC_ITEM_SELECTED);
}

// The totals are summed from the rows' own records, which is what the window's Totals is checked
// against.
FileListTotals MainWindowTest::RowTotals() const
{
    FileListTotals totals;
    for (int nRow = 0; nRow < m_pDlg->FileList().GetItemCount(); ++nRow)
        totals.Add(m_pDlg->EntryAt(nRow)->info);
    return totals;
}
