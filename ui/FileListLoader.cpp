// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FileListLoader.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <utility>

#include "filelist/FileProbe.h"
#include "platform/MessageBox.h"
#include "platform/Tick.h"
#include "platform/qt/Utf8.h"
#include "ui/MainStatusBar.h"
#include "ui/MainWindow.h"
#include "ui/ProcessingDlg.h"
#include "ui/controls/ReportCtrl.h"
#include "ui/controls/ReportSort.h"

namespace {

// How long Add waits for the previous loading thread to notice it was stopped.
constexpr uint32_t kLoaderStopWaitMs = 500;

// Collects probed files and sends them to the window in groups.
class CRowSender
{
public:
    CRowSender(const CFileListLoadJob& job, const std::shared_ptr<CMessageTarget>& pWindow)
        : m_job(job), m_pWindow(pWindow)
    {
    }

    void Add(FileListEntry entry)
    {
        if (!m_pPending) {
            m_pPending = std::make_unique<CFileListRowsPayload>();
            m_pPending->nLoadId = m_job.nId;
            m_pPending->files.reserve(kMaxFilesPerAppend);
            m_dwFirst = GetTickCount();
        }
        m_pPending->files.push_back(std::move(entry));
        if (m_pPending->files.size() >= kMaxFilesPerAppend || GetTickCount() - m_dwFirst >= kMaxAppendDelayMs)
            Flush();
    }

    // A stopped load gives up waiting; the rows still arrive whole.
    void Flush()
    {
        if (m_pPending)
            m_pWindow->Send(CMessage(WM_FILELIST_APPEND, std::move(m_pPending)), &m_job.bContinue);
    }

private:
    const CFileListLoadJob& m_job;
    const std::shared_ptr<CMessageTarget>& m_pWindow;
    std::unique_ptr<CFileListRowsPayload> m_pPending;
    uint32_t m_dwFirst = 0;
};

// The probe's message with the file's path on a line of its own, unless it
// names the file already.
std::string ProbeMessageWithPath(const std::string& strMessage, const std::string& strPath)
{
    if (strMessage.find(strPath) != std::string::npos)
        return strMessage;
    return strMessage + "\n" + strPath;
}

}  // namespace

void LoadFilesThreadProc(const std::shared_ptr<CFileListLoadJob>& pJob, const std::shared_ptr<CMessageTarget>& pWindow)
{
    CRowSender sender(*pJob, pWindow);
    try {
        for (const std::string& strPath : pJob->paths) {
            if (pJob->bContinue.load(std::memory_order_acquire) == 0)
                break;
            const std::optional<FoundFile> found = FindFoundFile(strPath);
            if (!found)
                continue;
            pWindow->Post(CMessage(WM_FILELIST_READING, std::make_unique<CFileReadingPayload>(pJob->nId, strPath)));
            ProbedFile probed = ProbeFoundFile(*found);
            if (!probed.message.empty())
                pWindow->Send(
                    CMessage(WM_FILELIST_PROBLEM, std::make_unique<CFileProblemPayload>(
                                                      pJob->nId, ProbeMessageWithPath(probed.message, strPath))),
                    &pJob->bContinue);
            sender.Add(std::move(probed.entry));
        }
        sender.Flush();
    } catch (...) {
        // What was handed over stays listed; the window's finishing still runs.
        ShowMessageBox(CVESKDlg::tr("An Error Occurred While Loading Files!").toStdString(), kMessageBoxCaption,
                       MB_OK | MB_ICONERROR);
    }
    pWindow->Post(CMessage(WM_FILELIST_LOADED, std::make_unique<CFileListLoadedPayload>(pJob->nId)));
}

void CVESKDlg::OnAddFiles()
{
    // A running load stops after its current file. The files it reached get
    // their rows and its finishing steps still run, whatever is chosen now.
    StopLoad();
    m_queuedPaths.clear();
    const QStringList paths = m_fnChooseFiles(this);
    if (paths.isEmpty())
        return;
    // Loads never overlap: a stopped load still finishing hands over to the
    // new choice when it has finished.
    if (IsLoading())
        m_queuedPaths = paths;
    else
        BeginLoad(paths);
}

void CVESKDlg::StopLoad()
{
    if (m_pLoad)
        m_pLoad->bContinue.store(0, std::memory_order_release);
    // A thread still inside a probe message box is left to end by itself:
    // its rows and its end arrive as messages whenever it does.
    if (m_pLoaderThread)
        m_pLoaderThread->Wait(kLoaderStopWaitMs);
}

void CVESKDlg::BeginLoad(const QStringList& paths)
{
    std::vector<std::string> chosen;
    chosen.reserve(static_cast<size_t>(paths.size()));
    for (const QString& strPath : paths)
        chosen.push_back(strPath.toStdString());

    m_pList->setUpdatesEnabled(false);
    m_pProcessing->BeginWait();
    setWindowTitle(tr(kLoadingTitle));

    m_pLoad = std::make_shared<CFileListLoadJob>(++m_nLastLoadId, std::move(chosen));
    m_pLoaderThread = CWorkerThread::CreateSuspended(
        [pJob = m_pLoad, pWindow = MessageTarget()] { LoadFilesThreadProc(pJob, pWindow); });
    m_pLoaderThread->Resume();
}

void CVESKDlg::OnFileReading(uint64_t nLoadId, const std::string& strPath)
{
    if (m_pLoad && m_pLoad->nId == nLoadId)
        m_pProcessing->setWindowTitle(tr("Reading  %1").arg(QString::fromStdString(strPath)));
}

void CVESKDlg::OnFileProblem(uint64_t nLoadId, const std::string& strText)
{
    if (!m_pLoad || m_pLoad->nId != nLoadId)
        return;
    m_pProcessing->ShowNow();
    ShowMessageBox(strText, kMessageBoxCaption, MB_OK | MB_ICONERROR);
}

void CVESKDlg::OnFileListAppend(CFileListRowsPayload& payload)
{
    // Rows of a stopped load still come: every file it reached is listed.
    if (!m_pLoad || m_pLoad->nId != payload.nLoadId)
        return;
    for (FileListEntry& entry : payload.files)
        AppendRow(std::move(entry));
}

void CVESKDlg::AppendRow(FileListEntry entry)
{
    const int nImage = FileIconIndex(entry.FullPath());
    const int nRow =
        m_pList->InsertItem(m_pList->GetItemCount(), QString::fromStdString(entry.Name()), nullptr, nImage);
    if (nRow < 0)
        return;
    const FileListEntry& added = *m_files.Add(std::move(entry));
    // The row refers to its entry; the list control only hands it back.
    m_pList->SetItemData(nRow, const_cast<FileListEntry*>(&added));
    const FileRowTexts& row = added.row;
    for (int nColumn = COLUMN_PATH; nColumn < kFileListColumnCount; ++nColumn)
        m_pList->SetItemText(nRow, nColumn, QString::fromStdString(row.texts[nColumn]));
    if (row.typeInRed)
        m_pList->SetItemTextColor(nRow, COLUMN_TYPE, m_pList->ReadableTextColour(QColor(255, 0, 0)), false);
    // "Unknown" alone does not say what is wrong with the file.
    if (!row.invalidReason.empty())
        m_pList->SetItemToolTip(nRow, COLUMN_TYPE,
                                tr("Cannot be converted: %1.").arg(QString::fromStdString(row.invalidReason)));
}

void CVESKDlg::OnLoadFinished(uint64_t nLoadId)
{
    if (!m_pLoad || m_pLoad->nId != nLoadId)
        return;
    m_pProcessing->EndWait();

    ShowListTotals();
    // The pane says nothing is selected: the list agrees, so Convert Selected
    // cannot take rows the pane does not show.
    {
        const QScopedValueRollback busy(m_bBusy, true);
        m_pList->SetAllItemStates(RC_ITEM_ALL, RC_ITEM_UNSELECTED);
    }
    m_pStatusBar->SetPaneText(1, QLatin1Char(' ') + tr("No file selected"));
    m_pStatusBar->SetPaneTip(1, tr("No file selected"));

    // The sort turns drawing back on and puts the arrows into the header
    // (OnReportSorted).
    m_pList->setUpdatesEnabled(true);
    m_pList->SortItems(0, m_pList->GetItemCount() - 1, true);

    m_pLoad.reset();
    SetTimer(TIMER_LIST_STATUS, kListStatusDelayMs);
    setWindowTitle(QString::fromUtf8(kTitle));

    if (!m_queuedPaths.isEmpty())
        BeginLoad(std::exchange(m_queuedPaths, {}));
}

void CVESKDlg::OnLoadCancel()
{
    // The load stops before its next file; the rows it added stay and are
    // sorted when it has finished.
    g_bListBusy = true;
    m_queuedPaths.clear();
    if (m_pLoad)
        m_pLoad->bContinue.store(0, std::memory_order_release);
}

int CVESKDlg::FileIconIndex(const std::string& strPath)
{
    // Files with one extension share an icon; looking one up per file would
    // cost more than the probe.
    const QFileInfo file(QString::fromStdString(strPath));
    const QString strKey = file.suffix().toLower();
    const auto it = m_mapIconIndex.find(strKey);
    if (it != m_mapIconIndex.end())
        return it->second;
    const int nIndex = static_cast<int>(m_fileIcons.size());
    m_fileIcons.append(QFileIconProvider().icon(file));
    m_mapIconIndex.emplace(strKey, nIndex);
    m_pList->SetImageList(m_fileIcons);
    return nIndex;
}

QStringList CVESKDlg::ChooseFlacFiles(QWidget* pOwner)
{
    return QFileDialog::getOpenFileNames(pOwner, QString(), QString(), tr("Flac File (*.flac)"));
}
