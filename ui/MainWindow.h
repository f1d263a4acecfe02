// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "filelist/FileList.h"
#include "platform/WorkerThread.h"
#include "platform/qt/TemplateDialog.h"
#include "ui/controls/ResizeDlg.h"

class CMainStatusBar;
class CProcessing;
class CReportCtrl;
class CSampleRingScope;
class QToolBar;
struct CFileListLoadJob;
struct CFileListRowsPayload;

// The main window: a toolbar along the top, the file list in the middle and
// a three-pane status bar at the bottom. It shows the entries of its file
// list, loads files into it, runs the list commands on it, converts its
// entries in the progress window, and on closing saves the settings, its
// placement and the list's layout, then ends the process.
class CVESKDlg : public CTemplateDialog, public CResizeDlg
{
    Q_OBJECT

public:
    // Value name of the window's placement in the profile's "Position" section.
    static constexpr char kPlacementKey[] = "{08498238-9FCE-4F3C-861C-BE77C5E25FD5}";
    static constexpr char kListSection[] = "FileList";
    static constexpr char kTitle[] = "Kestrune";
    static constexpr char kLoadingTitle[] = QT_TR_NOOP("Loading files, this may takes up to minutes, please wait...");
    static constexpr int kStatusBarHeight = 25;  // in pixels of the designed font

    explicit CVESKDlg(QWidget* pParent = nullptr);
    ~CVESKDlg() override;

    // The status bar's height at the window's font.
    int StatusBarHeight() const;

    // The files to add, chosen by the user; empty when the choice was
    // cancelled. By default a multi-selection file dialog for FLAC files.
    using FileChooser = std::function<QStringList(QWidget* pOwner)>;
    FileChooser m_fnChooseFiles;
    static QStringList ChooseFlacFiles(QWidget* pOwner);
    // The Options dialog and the About box, run modally over the window; set
    // by the application. The settings summary is refreshed after Options
    // whatever it did.
    std::function<void(QWidget* pOwner)> m_fnRunOptions;
    std::function<void(QWidget* pOwner)> m_fnRunAbout;

    // Ends the process after the close sequence; by default at once, with
    // the given exit code. Returns the function it replaces.
    using ProcessExit = std::function<void(int nExitCode)>;
    static ProcessExit SetProcessExit(ProcessExit fnExit);

    // Pane 0 and its tooltip from the totals, the rows recoloured without the
    // sort tint, then pane 1.
    void RefreshListStatus();
    // Pane 1 from the selected rows.
    void RefreshSelectionStatus();
    // Converts the valid entries (only the selected ones with bSelectedOnly)
    // in the progress window; nothing happens while the list is busy.
    void ConvertEntries(bool bSelectedOnly);

    CReportCtrl& FileList() const { return *m_pList; }
    CMainStatusBar& StatusBar() const { return *m_pStatusBar; }
    QToolBar& ToolBar() const { return *m_pToolBar; }
    CProcessing& WaitWindow() const { return *m_pProcessing; }
    const FileListTotals& Totals() const { return m_files.Totals(); }
    // The entry shown in nRow; null for a row without one.
    const FileListEntry* EntryAt(int nRow) const;
    // A load has started and not yet finished.
    bool IsLoading() const { return m_pLoad != nullptr; }

    // The system asks the program to end (SIGTERM, SIGINT): a running load
    // is stopped, then the close sequence runs. The Close command itself is
    // refused during a load.
    void OnTerminationSignal();

protected:
    void OnInitDialog() override;
    void OnCommand(int nId) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose() override;
    void OnMessage(CMessage& msg) override;
    void OnTimer(int nId) override;
    QWidget* FindAnchorControl(int nCtrlId) const override { return GetDlgItem(nCtrlId); }
    void OnSize(SizeChange type) override;
    // The placement is saved by the close sequence, at its place in the order.
    void OnDestroy() override {}

    void paintEvent(QPaintEvent* pEvent) override;
    void moveEvent(QMoveEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    enum
    {
        TIMER_LAYOUT = 1,
        TIMER_LIST_STATUS = 2,
    };
    // Pane 0 is refreshed once more this long after a load has finished.
    static constexpr uint32_t kListStatusDelayMs = 100;

    // Initialisation
    void CreateToolBar();
    void CreateStatusBar();
    void SetUpFileList();
    void PlaceInitialControls();
    void RecalcLayout();
    void OnFirstPlacementChange();
    void RestorePlacement();
    void ShowWindowMenu(const QPoint& globalPos);
    void OnListContextMenu(const QPoint& pos);
    void OnReportSorted(int nColumn, bool bAscending);
    void OnOptions();
    void OnAbout();
    void OnCloseSequence(bool bStopLoad);

    // Loading (FileListLoader.cpp)
    void OnAddFiles();
    void StopLoad();
    void BeginLoad(const QStringList& paths);
    void OnFileListAppend(CFileListRowsPayload& payload);
    void AppendRow(FileListEntry entry);
    void OnFileReading(uint64_t nLoadId, const std::string& strPath);
    void OnFileProblem(uint64_t nLoadId, const std::string& strText);
    void OnLoadFinished(uint64_t nLoadId);
    void OnLoadCancel();
    int FileIconIndex(const std::string& strPath);

    // List commands (FileListCommands.cpp)
    void OnFileOpen();
    void OnProperties();
    void OnRemoveSelected();
    void OnRemoveAll();
    void OnSelectAll();
    void OnRename();
    void OnReportEdited(int nRow, int nColumn);
    bool RefuseWhileLoading() const;
    // While a load, a sort, a removal or a select-all runs, or the window closes,
    // row changes do not refresh the selection pane and nothing is converted.
    bool IsListBusy() const;
    // Removes the row fnNextRow names, with its entry, until it names none (-1).
    void RemoveRows(const std::function<int()>& fnNextRow);
    int FirstSelectedRow() const;
    int RowOfEntry(const FileListEntry* pEntry) const;

    // Pane 0 and its tooltip from the list's totals.
    void ShowListTotals();

    CReportCtrl* m_pList = nullptr;
    CMainStatusBar* m_pStatusBar = nullptr;
    QToolBar* m_pToolBar = nullptr;
    QWidget* m_pToolBand = nullptr;
    CProcessing* m_pProcessing = nullptr;

    CFileList m_files;
    // True while a removal or a select-all runs (see IsListBusy).
    bool m_bBusy = false;
    bool m_bClosing = false;
    bool m_bFirstPaint = true;
    bool m_bFirstPlacementChange = true;
    // Freed only once no stage thread may still run.
    std::unique_ptr<CSampleRingScope> m_pSampleRings;

    // The running load (null when none) and the most recent loading thread.
    // A stopped load stays here until it has finished.
    std::shared_ptr<CFileListLoadJob> m_pLoad;
    // Files chosen while a stopped load was still finishing; their load
    // begins as soon as it has.
    QStringList m_queuedPaths;
    std::shared_ptr<CWorkerThread> m_pLoaderThread;
    uint64_t m_nLastLoadId = 0;

    // Small file icons by type, as the list's image list.
    QList<QIcon> m_fileIcons;
    std::map<QString, int> m_mapIconIndex;
};
