// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/SampleRingScope.h"
#include "filelist/TaskMaker.h"
#include "filelist/TrackTasks.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/ResourceModule.h"
#include "platform/qt/ResourceText.h"
#include "platform/qt/Utf8.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "settings/ConversionSettings.h"
#include "ui/AccessibleRoles.h"
#include "ui/ConvProg.h"
#include "ui/FileListColumns.h"
#include "ui/FileListLoader.h"
#include "ui/MainStatusBar.h"
#include "ui/ProcessingDlg.h"
#include "ui/ThemedIcons.h"
#include "ui/controls/ReportCtrl.h"
#include "ui/controls/ReportLayoutStore.h"
#include "ui/controls/ReportSort.h"

namespace {

// The command a toolbar button runs and the icon resource it shows. The command id also picks its
// tooltip string and shortcut.
struct ToolButton
{
    int nCommand;
    int nIcon;
};

// Listed in the toolbar's left-to-right order.
constexpr ToolButton kToolButtons[] = {
    {ID_ADD_FILES, IDI_ADD_FILES},
    {ID_CONVERT_ALL, IDI_APP},
    {ID_OPTIONS, IDI_OPTIONS},
    {ID_ABOUT, IDI_ABOUT},
};

constexpr int kToolIconSize = 48;
constexpr char kPlacementSection[] = "Position";
// How long after the window first moves or shows that the layout is recalculated once more.
constexpr uint32_t kLayoutDelayMs = 1000;

// System commands 16 to 31 all open the About box.
constexpr bool IsAboutSystemCommand(int nId)
{
    // Inclusive on both ends, so sixteen ids count as About.
    return nId >= IDM_ABOUTBOX && nId <= IDM_ABOUTBOX + 15;
}

// A function-local static, so it is set up on first use. The default flushes every C output stream
// and then ends the process with _Exit, which runs no atexit handlers or static destructors.
// SetProcessExit swaps it.
CVESKDlg::ProcessExit& ProcessExitFunction()
{
    static CVESKDlg::ProcessExit s_fnExit = [](int nExitCode) {
        std::fflush(nullptr);
        std::_Exit(nExitCode);
    };
    return s_fnExit;
}

// A command's tooltip with its key, as desktop programs show them: "Text (F6)".
QString WithShortcut(const QString& strTip, int nAcceleratorTable, int nCommand)
{
    // Without the table the tooltip stays plain. The first accelerator bound to the command wins,
    // and its key text is parsed and shown in the platform's native form.
    const AcceleratorTable* pTable = FindAcceleratorResource(nAcceleratorTable);
    if (!pTable)
        return strTip;
    for (const Accelerator& accel : pTable->keys) {
        if (accel.nCommand == nCommand)
            return strTip + QStringLiteral(" (") +
                   QKeySequence::fromString(QString::fromUtf8(accel.pszKeys)).toString(QKeySequence::NativeText) +
                   QStringLiteral(")");
    }
    return strTip;
}

// Only the file list gets a custom widget; every other control id yields null.
QWidget* CreateMainControl(const DialogControl& control, QWidget* pParent)
{
    return control.nId == IDC_FILELIST ? new CReportCtrl(pParent) : nullptr;
}

}  // namespace

// The previous function is moved out before the new one is stored, and it is returned so a caller
// can put it back.
CVESKDlg::ProcessExit CVESKDlg::SetProcessExit(ProcessExit fnExit)
{
    ProcessExit fnPrevious = std::move(ProcessExitFunction());
    ProcessExitFunction() = std::move(fnExit);
    return fnPrevious;
}

CVESKDlg::CVESKDlg(QWidget* pParent)
    : CTemplateDialog(IDD_MAIN, pParent, CreateMainControl), m_fnChooseFiles(ChooseFlacFiles)
{
    m_pList = GetDlgItemAs<CReportCtrl>(IDC_FILELIST);
    m_pList->setAccessibleName(tr("Files"));
    InstallMainWindowRole();
    LoadAccelerators(IDR_MAIN_ACCELERATORS);
}

// The summary receiver captures this, so it is cleared before anything else is torn down.
CVESKDlg::~CVESKDlg()
{
    SetSettingsSummaryReceiver({});
    StopLoad();
    // A Cancel raised it for the load's sort, which will not come now.
    if (IsLoading())
        g_bListBusy = false;
}

// ------------------------------------------------------------ initialisation

void CVESKDlg::OnInitDialog()
{
    CResizeDlg::OnInitDialog(this);
    setWindowIcon(ThemedIcon(IDI_APP));

    // Cancel in the processing window stops the file load through OnLoadCancel.
    m_pProcessing = new CProcessing(this);
    m_pProcessing->m_fnOnCancel = [this] { OnLoadCancel(); };
    m_pProcessing->Create();

    ShowSizeGrip(false);
    SwallowEscapeAndEnter();

    InitSettingsStore();
    // The status bar has to exist before the receiver below is set, because that receiver writes
    // pane 2.
    CreateStatusBar();
    SetSettingsSummaryReceiver([this](const std::string& strSummary) {
        m_pStatusBar->SetPaneTextAndTip(2, QString::fromStdString(strSummary));
    });
    CreateToolBar();

    // This needs both the toolbar band and the status bar, so it comes after both are created.
    PlaceInitialControls();
    AddAnchor(IDC_FILELIST, ANCHOR_STRETCH, ANCHOR_STRETCH, ANCHOR_STRETCH, ANCHOR_STRETCH);
    AddAnchor(m_pStatusBar, ANCHOR_STRETCH, ANCHOR_STRETCH, ANCHOR_MOVE, ANCHOR_MOVE);
    SetUpFileList();
    RecalcLayout();

    m_strPlacementKey = kPlacementKey;
    RestorePlacement();

    // Sample rings that already exist are kept; new ones are only made when there are none.
    if (!m_pSampleRings)
        m_pSampleRings = std::make_unique<CSampleRingScope>();
    UpdateSettingsSummary();
}

// Pane 0 holds the list totals, pane 1 the selection totals, and pane 2 the settings summary.
void CVESKDlg::CreateStatusBar()
{
    m_pStatusBar = new CMainStatusBar(this);
    ShowListTotals();
    m_pStatusBar->SetPaneText(1, tr("No file selected"));
}

void CVESKDlg::CreateToolBar()
{
    // The band along the top that holds the toolbar. The toolbar offers the
    // window menu (the About item) on a right click.
    m_pToolBand = new QWidget(this);
    m_pToolBar = new QToolBar(m_pToolBand);
    m_pToolBar->setIconSize(QSize(kToolIconSize, kToolIconSize));
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_pToolBar->setMovable(false);
    m_pToolBar->setFloatable(false);
    for (const ToolButton& button : kToolButtons) {
        const QString strTip =
            WithShortcut(ResourceText(LoadResString(button.nCommand)), IDR_MAIN_ACCELERATORS, button.nCommand);
        QAction* pAction = m_pToolBar->addAction(ThemedIcon(button.nIcon), strTip);
        pAction->setToolTip(strTip);
        // The id is copied by value, because the loop variable does not outlive the loop.
        const int nCommand = button.nCommand;
        connect(pAction, &QAction::triggered, this, [this, nCommand] { OnCommand(nCommand); });
    }
    m_pToolBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pToolBar, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowWindowMenu(m_pToolBar->mapToGlobal(pos)); });
    m_pToolBand->resize(width(), m_pToolBar->sizeHint().height());
}

// The height is given in designed units and converted to pixels with the dialog's base units.
int CVESKDlg::StatusBarHeight() const
{
    return DesignedPixelsToPixelsY(kStatusBarHeight, BaseUnits());
}

void CVESKDlg::PlaceInitialControls()
{
    // The list fills the space between the toolbar band and the status bar,
    // whatever height the desktop's style gives the toolbar.
    m_pToolBand->setGeometry(0, 0, width(), m_pToolBar->sizeHint().height());
    m_pStatusBar->setGeometry(0, height() - StatusBarHeight(), width(), StatusBarHeight());
    QRect list = m_pList->geometry();
    // A QRect bottom is inclusive: with a band 56 pixels high, bottom() is 55, so the list starts
    // at 56, and it ends one pixel above the status bar.
    list.setTop(m_pToolBand->geometry().bottom() + 1);
    list.setBottom(m_pStatusBar->geometry().top() - 1);
    m_pList->setGeometry(list);
}

void CVESKDlg::SetUpFileList()
{
    m_pList->SetExtendedStyle(LVS_EX_INFOTIP | LVS_EX_HEADERDRAGDROP);
    SetUpFileListColumns(*m_pList);
    // Saved widths and order can only be applied once the columns exist.
    RestoreReportLayout(*m_pList, kListSection);

    m_pList->SetImageList(m_fileIcons);
    m_pList->SetHeaderImageList(
        {ThemedIcon(IDI_SORT_NONE), ThemedIcon(IDI_SORT_ASCENDING), ThemedIcon(IDI_SORT_DESCENDING)});
    m_pList->SetSortable(true);
    // The header images are the sort arrows; the style's own would be a second set.
    m_pList->header()->setSortIndicatorShown(false);
    m_pList->EnableEditing(true);
    m_pList->AddEditableColumn(COLUMN_NAME);
    m_pList->SetShowHints(true);

    connect(m_pList, &CReportCtrl::ReportSorted, this, &CVESKDlg::OnReportSorted);
    connect(m_pList, &CReportCtrl::ReportEdited, this, &CVESKDlg::OnReportEdited);
    // While the list is busy, selection changes leave pane 1 as it is.
    connect(m_pList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!IsListBusy())
            RefreshSelectionStatus();
    });
    m_pList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pList, &QWidget::customContextMenuRequested, this, &CVESKDlg::OnListContextMenu);
    // The viewport, not the list, receives the mouse clicks, so the double-click filter goes
    // there.
    m_pList->viewport()->installEventFilter(this);
}

void CVESKDlg::RestorePlacement()
{
    // With no saved placement to restore, the window opens maximized.
    if (!m_placement.Restore(this, m_strPlacementKey, kPlacementSection))
        setWindowState(windowState() | Qt::WindowMaximized);
}

// -------------------------------------------------------------------- layout

void CVESKDlg::RecalcLayout()
{
    const int nWidth = width();
    m_pStatusBar->setGeometry(0, height() - StatusBarHeight(), nWidth, StatusBarHeight());
    m_pToolBand->resize(nWidth, m_pToolBand->height());
    m_pToolBar->setGeometry(0, 0, nWidth, m_pToolBand->height());
    // The pane edges sit at a quarter and half of the window, so a 1000-pixel window gets edges at
    // 250 and 500.
    m_pStatusBar->SetPaneEdges(nWidth * 25 / 100, nWidth * 50 / 100);
    // The grip is raised so it stays above the status bar, which covers the bottom corner.
    if (CSizeGripExt* pGrip = SizeGrip())
        pGrip->raise();
    m_pToolBand->update();
    m_pList->update();
}

void CVESKDlg::OnSize(SizeChange type)
{
    CResizeDlg::OnSize(type);
    // Size events arrive before OnInitDialog creates the status bar; until then only the base
    // class reacts.
    if (m_pStatusBar)
        RecalcLayout();
}

void CVESKDlg::paintEvent(QPaintEvent* pEvent)
{
    // Layout runs once more at the first paint, when the window has its real size.
    if (m_bFirstPaint) {
        m_bFirstPaint = false;
        RecalcLayout();
    }
    CTemplateDialog::paintEvent(pEvent);
}

void CVESKDlg::moveEvent(QMoveEvent* pEvent)
{
    CTemplateDialog::moveEvent(pEvent);
    OnFirstPlacementChange();
}

void CVESKDlg::showEvent(QShowEvent* pEvent)
{
    CTemplateDialog::showEvent(pEvent);
    OnFirstPlacementChange();
}

void CVESKDlg::OnFirstPlacementChange()
{
    // Once more about a second after the window first showed, when the
    // desktop has settled its size.
    if (!m_bFirstPlacementChange)
        return;
    // Moves and shows both come here; only the first of them starts the timer, and the flag keeps
    // later ones from restarting it.
    m_bFirstPlacementChange = false;
    SetTimer(TIMER_LAYOUT, kLayoutDelayMs);
}

void CVESKDlg::OnTimer(int nId)
{
    switch (nId) {
    case TIMER_LAYOUT:
        RecalcLayout();
        // Killing the timer after its first tick makes it a one-shot.
        KillTimer(TIMER_LAYOUT);
        break;
    case TIMER_LIST_STATUS:
        KillTimer(TIMER_LIST_STATUS);
        ShowListTotals();
        // repaint, not update, so the totals are drawn at once.
        m_pStatusBar->repaint();
        break;
    default: break;
    }
}

// ------------------------------------------------------- messages and events

void CVESKDlg::OnMessage(CMessage& msg)
{
    switch (msg.Id()) {
    case WM_FILELIST_APPEND:
        // A missing payload, or one of another type, skips the handler.
        if (auto* pRows = msg.Payload<CFileListRowsPayload>())
            OnFileListAppend(*pRows);
        break;
    case WM_FILELIST_READING:
        if (auto* pReading = msg.Payload<CFileReadingPayload>())
            OnFileReading(pReading->nId, pReading->strPath);
        break;
    case WM_FILELIST_PROBLEM:
        if (auto* pProblem = msg.Payload<CFileProblemPayload>())
            OnFileProblem(pProblem->nId, pProblem->strText);
        break;
    case WM_FILELIST_LOADED:
        if (auto* pLoaded = msg.Payload<CFileListLoadedPayload>())
            OnLoadFinished(pLoaded->nId);
        break;
    default: break;
    }
}

bool CVESKDlg::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_pList->viewport() && pEvent->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(pEvent)->button() == Qt::LeftButton) {
        // After the list has handled the click itself.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (FirstSelectedRow() >= 0)
                    OnCommand(ID_CONVERT_SELECTED);
            },
            Qt::QueuedConnection);
    }
    // Passing the event on lets the list still handle the double-click.
    return CTemplateDialog::eventFilter(pWatched, pEvent);
}

void CVESKDlg::OnListContextMenu(const QPoint& pos)
{
    // A right click on empty space shows no menu.
    if (!m_pList->indexAt(pos).isValid())
        return;
    TrackPopupMenu(IDR_LIST_CONTEXT_MENU, 0, m_pList->viewport()->mapToGlobal(pos));
}

void CVESKDlg::ShowWindowMenu(const QPoint& globalPos)
{
    // Qt offers no way into the desktop's window menu, so its About item lives
    // here, on the toolbar, next to the About button.
    QMenu menu(this);
    QAction* pAbout = menu.addAction(ResourceText(LoadResString(IDS_ABOUTBOX)));
    // exec returns null when the menu is dismissed, so only choosing the item opens About.
    if (menu.exec(globalPos) == pAbout)
        OnCommand(IDM_ABOUTBOX);
}

void CVESKDlg::OnReportSorted(int nColumn, bool bAscending)
{
    for (int c = 0; c < m_pList->GetColumnCount(); ++c)
        m_pList->SetHeaderImage(c, c == nColumn ? (bAscending ? 1 : 2) : 0);
}

void CVESKDlg::OnCommand(int nId)
{
    switch (nId) {
    case ID_ADD_FILES: OnAddFiles(); break;
    case ID_CONVERT_ALL: ConvertEntries(false); break;
    case ID_CONVERT_SELECTED: ConvertEntries(true); break;
    case ID_OPTIONS: OnOptions(); break;
    case ID_ABOUT: OnAbout(); break;
    case ID_FILE_OPEN: OnFileOpen(); break;
    case ID_PROPERTIES: OnProperties(); break;
    case ID_REMOVE_SELECTED: OnRemoveSelected(); break;
    case ID_REMOVE_ALL: OnRemoveAll(); break;
    case ID_SELECT_ALL: OnSelectAll(); break;
    case ID_RENAME: OnRename(); break;
    default:
        if (IsAboutSystemCommand(nId))
            OnAbout();
        else
            CTemplateDialog::OnCommand(nId);
        break;
    }
}

void CVESKDlg::OnOptions()
{
    // Running the options is optional, but the summary is refreshed either way.
    if (m_fnRunOptions)
        m_fnRunOptions(this);
    UpdateSettingsSummary();
}

void CVESKDlg::OnAbout()
{
    if (m_fnRunAbout)
        m_fnRunAbout(this);
}

// ------------------------------------------------------------- status panes

void CVESKDlg::ShowListTotals()
{
    m_pStatusBar->SetPaneTextAndTip(0, QString::fromStdString(m_files.Totals().ListText()));
}

void CVESKDlg::RefreshListStatus()
{
    ShowListTotals();
    m_pList->RecolourRows(false);
    RefreshSelectionStatus();
}

void CVESKDlg::RefreshSelectionStatus()
{
    FileListTotals selection;
    // Starting at -1 walks every selected row in order. Rows without an entry add nothing.
    for (int nRow = m_pList->GetNextItem(RC_ITEM_SELECTED, -1); nRow >= 0;
         nRow = m_pList->GetNextItem(RC_ITEM_SELECTED, nRow)) {
        if (const FileListEntry* pEntry = EntryAt(nRow))
            selection.Add(pEntry->info);
    }
    m_pStatusBar->SetPaneText(1, QString::fromStdString(selection.SelectionText()));
}

// --------------------------------------------------------------- conversion

bool CVESKDlg::IsListBusy() const
{
    // A load is busy until it has finished or was told to stop.
    const bool bLoadRunning = m_pLoad && m_pLoad->bContinue.load(std::memory_order_acquire) != 0;
    // A load stops counting as busy once its bContinue is cleared, even while it finishes its
    // current file.
    return g_bListBusy || m_bBusy || m_bClosing || bLoadRunning;
}

void CVESKDlg::ConvertEntries(bool bSelectedOnly)
{
    if (IsListBusy())
        return;
    // Convert all with an empty list does nothing at all.
    if (!bSelectedOnly && m_pList->GetItemCount() == 0)
        return;
    if (!PathExists(g_settings.outputFolder))
        CreateFolderPath(g_settings.outputFolder);

    // In the order the list shows them.
    std::vector<const FileListEntry*> chosen;
    // Rows are taken top to bottom in display order, so the tasks follow what the user sees.
    for (int nRow = 0; nRow < m_pList->GetItemCount(); ++nRow) {
        if (!bSelectedOnly || (m_pList->GetItemStates(nRow) & RC_ITEM_SELECTED))
            chosen.push_back(EntryAt(nRow));
    }
    std::vector<CConversionTask> tasks = CFileList::MakeTasks(chosen);
    // A cue sheet that cannot be used leaves its image whole, and says why in the log.
    std::vector<std::string> unusedSheets;
    if (g_settings.splitImages)
        tasks = SplitAlbumImages(std::move(tasks), {}, unusedSheets);
    // With no tasks, no progress window opens, and so the skipped-row lines are not shown either.
    if (tasks.empty())
        return;

    CConvProg progress(this);
    // Chosen rows that cannot be converted are named, so none goes missing unnoticed.
    for (const FileListEntry* pEntry : chosen) {
        // The null check covers rows whose entry EntryAt did not find.
        if (pEntry && pEntry->info.invalid)
            progress.AddStartLine(QString::fromStdString(StringFormat("Skipped %s: %s.", pEntry->FullPath().c_str(),
                                                                      pEntry->row.invalidReason.c_str())),
                                  LOG_WARNING);
    }
    for (const std::string& strWarning : unusedSheets)
        progress.AddStartLine(QString::fromStdString(strWarning), LOG_WARNING);
    for (CConversionTask& task : tasks)
        AddConversionTask(progress, std::move(task));
    progress.DoModal();
}

// ------------------------------------------------------------------ closing

void CVESKDlg::OnClose()
{
    OnCloseSequence(false);
}

void CVESKDlg::OnTerminationSignal()
{
    OnCloseSequence(true);
}

void CVESKDlg::OnCloseSequence(bool bStopLoad)
{
    // The user cannot close while a load runs, as the rows it is adding would
    // be lost half-way; the system may, and a load must not keep it from
    // saving everything.
    if (m_bClosing)
        return;
    // A user close during a load only beeps. A termination signal stops the load and carries on.
    if (IsLoading()) {
        if (!bStopLoad) {
            QApplication::beep();
            return;
        }
        StopLoad();
    }
    // Set early, so a second close request or signal returns at the guard above while this one
    // runs.
    m_bClosing = true;

    // Told to end during a conversion (a signal reaches the window under the
    // progress window): the batch stops first, as its threads use the rings.
    bool bThreadsEnded = true;
    // A running conversion is stopped and waited for, up to the cancel limit.
    if (g_pConvProg) {
        g_pConvProg->Stop();
        bThreadsEnded = g_pConvProg->WaitForThreads(CConvProg::kCancelWaitMs);
    }
    // If the threads did not end in time, the rings stay alive, because those threads may still be
    // using them.
    if (bThreadsEnded)
        m_pSampleRings.reset();
    SaveSettings();
    CResizeDlg::OnDestroy();
    // The column layout is saved under the same section that SetUpFileList restores from.
    SaveReportLayout(*m_pList, kListSection);

    EndDialog(1);
    // The default exit ends the process here, without static destructors, after the settings and
    // layout have been saved.
    ProcessExitFunction()(0);
}
