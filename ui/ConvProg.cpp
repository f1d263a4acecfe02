// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ConvProg.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QProgressBar>
#include <exception>
#include <stdexcept>

#include "batch/ProgressText.h"
#include "platform/Format.h"
#include "platform/MessageBox.h"
#include "platform/Tick.h"
#include "platform/qt/Icons.h"
#include "resources/Resource.h"
#include "settings/ConversionSettings.h"
#include "ui/DesktopApplications.h"
#include "ui/controls/PathLabel.h"
#include "ui/controls/ReportCtrl.h"

namespace {

void OpenInFileBrowser(const std::string& strFolder)
{
    OpenWithDesktopApplication(QString::fromStdString(strFolder));
}

CConvProg::FolderOpener& FolderOpenerSlot()
{
    static CConvProg::FolderOpener s_fnOpener = OpenInFileBrowser;
    return s_fnOpener;
}

QWidget* CreateProgressControl(const DialogControl& control, QWidget* pParent)
{
    switch (control.nId) {
    case IDC_LOG: return new CReportCtrl(pParent);
    case IDC_SOURCE:
    case IDC_DESTINATION: return new CPathLabel(pParent);
    default: return nullptr;
    }
}

double Percent(uint64_t nDone, uint64_t nTotal)
{
    return nTotal > 0 ? 100.0 * static_cast<double>(nDone) / static_cast<double>(nTotal) : 0.0;
}

template <class T>
T* RequiredControl(const CTemplateDialog& dialog, int nId)
{
    T* pControl = dialog.GetDlgItemAs<T>(nId);
    if (!pControl)
        throw std::logic_error("progress window template lacks control " + std::to_string(nId));
    return pControl;
}

// Waits for a worker that has been told to stop. A worker may be waiting for
// a message box, which the application object shows on this thread: those
// requests are served meanwhile, nothing else.
void WaitUntilEnded(const std::shared_ptr<CWorkerThread>& pThread)
{
    if (!pThread)
        return;
    while (!pThread->Wait(20)) {
        if (QCoreApplication* pApp = QCoreApplication::instance())
            QCoreApplication::sendPostedEvents(pApp, QEvent::MetaCall);
    }
}

}  // namespace

CConvProg::CConvProg(QWidget* pParent)
    : CTemplateDialog(IDD_PROGRESS, pParent, CreateProgressControl),
      m_pCurrentBar(RequiredControl<QProgressBar>(*this, IDC_CURRENT_BAR)),
      m_pOverallBar(RequiredControl<QProgressBar>(*this, IDC_OVERALL_BAR)),
      m_pLogList(RequiredControl<CReportCtrl>(*this, IDC_LOG)), m_log(*m_pLogList)
{
    m_pLogList->setAccessibleName(tr("Conversion log"));
}

CConvProg::~CConvProg()
{
    // The workers use this object until they end; with the flag clear every
    // stage loop ends on its own and no worker waits for this window.
    Stop();
    WaitUntilEnded(m_pBatchThread.Get());
    WaitUntilEnded(m_pEffectsThread.Get());
    WaitUntilEnded(m_pEncoderThread.Get());
}

CConvProg::FolderOpener CConvProg::SetFolderOpener(FolderOpener fnOpener)
{
    FolderOpener fnPrevious = std::move(FolderOpenerSlot());
    FolderOpenerSlot() = fnOpener ? std::move(fnOpener) : FolderOpener(OpenInFileBrowser);
    return fnPrevious;
}

// ------------------------------------------------------------ initialisation

void CConvProg::OnInitDialog()
{
    CResizeDlg::OnInitDialog(this);
    setWindowIcon(LoadIconResource(IDI_APP));

    g_pConvProg = this;
    m_bPaused.store(0, std::memory_order_release);
    m_bRunning.store(0, std::memory_order_release);
    for (QProgressBar* pBar : {m_pCurrentBar, m_pOverallBar}) {
        pBar->setRange(0, 100);
        pBar->setValue(0);
    }
    m_fCurrentSeconds.store(0.0f, std::memory_order_release);
    m_fOverallSeconds.store(0.0f, std::memory_order_release);
    m_nCurrentTask.store(0, std::memory_order_release);
    m_nCurrentDone.store(0, std::memory_order_release);
    m_nOverallDone.store(0, std::memory_order_release);
    // The batch thread sets them only after its first pause; until then the
    // elapsed times count from the window's start, not from tick 0.
    const uint32_t dwNow = RunningTick();
    m_dwFileStart.store(dwNow, std::memory_order_release);
    m_dwBatchStart.store(dwNow, std::memory_order_release);

    m_log.SetUp();
    AddAnchors();
    LimitShrinking();
    SwallowEscapeAndEnter();
    RestorePlacement();
    for (const auto& [strText, nKind] : m_pendingLines)
        AddLogLine(strText, nKind);
    m_pendingLines.clear();

    SetMessageTarget(CMessageWindow::MessageTarget());
    PostProgress(0.0f, 0.0f, false);
    m_bRunning.store(1, std::memory_order_release);
    StartBatchThread();
}

void CConvProg::AddAnchors()
{
    for (int nId :
         {IDC_CURRENT_GROUP, IDC_OVERALL_GROUP, IDC_CURRENT_BAR, IDC_OVERALL_BAR, IDC_SOURCE, IDC_DESTINATION})
        AddAnchor(nId, ANCHOR_STRETCH, ANCHOR_STRETCH, ANCHOR_NONE, ANCHOR_NONE);
    for (int nId : {IDC_CLEAR, IDC_PAUSE, IDC_CANCEL})
        AddAnchor(nId, ANCHOR_CENTER, ANCHOR_CENTER, ANCHOR_MOVE, ANCHOR_MOVE);
    for (int nId : {IDC_CURRENT_DONE_LABEL, IDC_OVERALL_DONE_LABEL, IDC_CURRENT_SPEED_LABEL, IDC_OVERALL_SPEED_LABEL,
                    IDC_CURRENT_ELAPSED_LABEL, IDC_OVERALL_ELAPSED_LABEL, IDC_CURRENT_ETA_LABEL, IDC_OVERALL_ETA_LABEL,
                    IDC_CURRENT_SPEED, IDC_OVERALL_SPEED, IDC_CURRENT_ELAPSED, IDC_OVERALL_ELAPSED, IDC_CURRENT_ETA,
                    IDC_OVERALL_ETA, IDC_OVERALL_DONE})
        AddAnchor(nId, ANCHOR_CENTER, ANCHOR_CENTER, ANCHOR_NONE, ANCHOR_NONE);
    // The value that changes with every message paints its own background.
    AddAnchor(IDC_CURRENT_DONE, ANCHOR_CENTER, ANCHOR_CENTER, ANCHOR_NONE, ANCHOR_NONE, 1);
    AddAnchor(IDC_LOG, ANCHOR_STRETCH, ANCHOR_STRETCH, ANCHOR_STRETCH, ANCHOR_STRETCH);
}

void CConvProg::LimitShrinking()
{
    // Narrower than the template, the labels of a row overlap; lower, the log
    // goes. A few lines of log stay in sight.
    const int nLogLines = 3;
    const int nLogHeight = m_pLogList->header()->sizeHint().height() + nLogLines * fontMetrics().height() * 3 / 2;
    SetTrackLimits(QSize(width(), height() - m_pLogList->height() + nLogHeight), true, true);
}

void CConvProg::RestorePlacement()
{
    try {
        m_placementStore.Restore(this, kPlacementKey, kPlacementSection);
    } catch (const std::exception&) {
        m_placementStore.ApplyDefault(this);
    }
}

QWidget* CConvProg::FindAnchorControl(int nCtrlId) const
{
    return GetDlgItem(nCtrlId);
}

void CConvProg::OnDestroy()
{
    CResizeDlg::OnDestroy();
    m_placementStore.Save(this, kPlacementKey, kPlacementSection);
}

// ------------------------------------------------------------------ messages

void CConvProg::OnMessage(CMessage& msg)
{
    // The message owns its payload and frees it after this handler.
    switch (msg.Id()) {
    case WM_CONV_PROGRESS:
        if (const auto* pProgress = msg.Payload<CProgressPayload>())
            OnProgress(pProgress->fCurrent, pProgress->fOverall);
        break;
    case WM_CONV_LOG:
        if (const auto* pLine = msg.Payload<CLogPayload>())
            OnLogLine(pLine->strText, pLine->nKind);
        break;
    case WM_CONV_FINISHED: OnFinished(); break;
    case WM_CONV_STOPPED: OnStopped(); break;
    default: break;
    }
}

void CConvProg::ShowText(int nId, const std::string& strText)
{
    CTemplateDialog::SetDlgItemText(nId, QString::fromStdString(strText));
}

void CConvProg::OnProgress(float fCurrent, float fOverall)
{
    if (!IsRunning())
        return;
    ShowPercentages(fCurrent, fOverall);
    // The encoder reports about ten times a second; the first tenth of a
    // second of a file gives no meaningful speed.
    if (FileSeconds() > 0.1)
        ShowTimesAndSpeeds(CapPercent(fCurrent), CapPercent(fOverall));
}

void CConvProg::ShowPercentages(float fCurrent, float fOverall)
{
    fCurrent = CapPercent(fCurrent);
    fOverall = CapPercent(fOverall);
    ShowText(IDC_CURRENT_DONE, FormatPercent(fCurrent));
    ShowText(IDC_OVERALL_DONE, FormatPercent(fOverall));
    m_pOverallBar->setValue(static_cast<int>(fOverall));
    m_pCurrentBar->setValue(static_cast<int>(fCurrent));
    m_notifier.Progress(fOverall);
}

void CConvProg::ShowTimesAndSpeeds(float fCurrent, float fOverall)
{
    const double dFile = FileSeconds();
    const double dBatch = BatchSeconds();
    ShowText(IDC_CURRENT_ELAPSED, FormatHms(dFile));
    if (fCurrent > 0.0f)
        ShowText(IDC_CURRENT_ETA, FormatHms(RemainingSeconds(dFile, fCurrent)));
    ShowText(IDC_OVERALL_ELAPSED, FormatHms(dBatch));
    if (fOverall > 0.0f)
        ShowText(IDC_OVERALL_ETA, FormatHms(RemainingSeconds(dBatch, fOverall)));
    ShowText(IDC_CURRENT_SPEED, FormatSpeed(m_fCurrentSeconds.load(std::memory_order_acquire), dFile));
    ShowText(IDC_OVERALL_SPEED, FormatSpeed(m_fOverallSeconds.load(std::memory_order_acquire), dBatch));
}

void CConvProg::ShowNewFile()
{
    ShowText(IDC_CURRENT_DONE, FormatPercent(0.0f));
    m_pCurrentBar->setValue(0);
    for (int nId : {IDC_CURRENT_ELAPSED, IDC_CURRENT_ETA})
        ShowText(nId, FormatHms(0.0));
    ShowText(IDC_CURRENT_SPEED, FormatSpeed(0.0, 0.0));
}

void CConvProg::ShowFinalFigures()
{
    // The times the runner logged, with no time left.
    ShowTimesAndSpeeds(0.0f, 0.0f);
    ShowText(IDC_CURRENT_ETA, "00:00:00");
    ShowText(IDC_OVERALL_ETA, "00:00:00");
    m_log.FitDescription();
}

void CConvProg::OnLogLine(const std::string& strText, int nKind)
{
    AddLogLine(QString::fromStdString(strText), nKind);
    // A batch stops at its first error; that line says why.
    if (nKind == LOG_ERROR)
        m_notifier.BatchEnded(tr("Conversion failed"), QString::fromStdString(strText), isActiveWindow());
}

void CConvProg::AddLogLine(const QString& strText, int nKind)
{
    m_log.AddLine(strText, nKind);
}

void CConvProg::OnFinished()
{
    Stop();
    ShowText(IDC_CURRENT_DONE, "100.00%");
    ShowText(IDC_OVERALL_DONE, "100.00%");
    m_pCurrentBar->setValue(100);
    m_pOverallBar->setValue(100);
    // Before the figures, whose fit of the log's text column includes it.
    AddLogLine(QStringLiteral("Finished converting, all done"), LOG_INFO);
    ShowFinalFigures();

    GetDlgItem(IDC_PAUSE)->setEnabled(true);
    ShowText(IDC_PAUSE, tr("Open Dir").toStdString());
    ShowText(IDC_CANCEL, tr("Finish").toStdString());
    setWindowTitle(tr("Finished Converting"));
    m_notifier.BatchEnded(CBatchNotifier::ConvertedSummary(m_arrTasks.size(), BatchSeconds()), QString(),
                          isActiveWindow());
}

void CConvProg::OnStopped()
{
    // After Cancel the window is closing: there is nothing left to show.
    if (m_bCancelled)
        return;
    Stop();
    const int nTasks = static_cast<int>(m_arrTasks.size());
    const int nConverted = ConvertedCount();
    // How far the failed file and the batch really got.
    const uint64_t nFailedTotal =
        nConverted < nTasks ? m_arrTasks[static_cast<size_t>(nConverted)].m_nTotalSamples : uint64_t{0};
    ShowPercentages(static_cast<float>(Percent(m_nCurrentDone.load(std::memory_order_acquire), nFailedTotal)),
                    static_cast<float>(Percent(m_nOverallDone.load(std::memory_order_acquire),
                                               m_nOverallTotal.load(std::memory_order_acquire))));
    ShowFinalFigures();

    GetDlgItem(IDC_PAUSE)->setEnabled(true);
    ShowText(IDC_PAUSE, tr("Open Dir").toStdString());
    ShowText(IDC_CANCEL, tr("Close").toStdString());
    setWindowTitle(tr("Stopped Converting, %1/%2 converted").arg(nConverted).arg(nTasks));
    AddLogLine(QString::fromStdString(
                   StringFormat("Stopped converting after a failure, %d of %d file(s) converted.", nConverted, nTasks)),
               LOG_ERROR);
    for (int nTask = nConverted; nTask < nTasks; ++nTask)
        AddLogLine(QString::fromStdString(
                       StringFormat("Not converted: %s", m_arrTasks[static_cast<size_t>(nTask)].m_strSource.c_str())),
                   LOG_WARNING);
}

void CConvProg::OnTimer(int nId)
{
    if (nId != TIMER_FIT_LOG)
        return;
    if (IsRunning())
        m_log.FitDescription();
    else
        KillTimer(TIMER_FIT_LOG);
}

void CConvProg::AddStartLine(const QString& strText, int nKind)
{
    m_pendingLines.emplace_back(strText, nKind);
}

// ------------------------------------------------------------------- buttons

void CConvProg::OnCommand(int nId)
{
    switch (nId) {
    case IDC_PAUSE: OnPauseResume(); break;
    case IDC_CLEAR: OnClearLog(); break;
    default: CTemplateDialog::OnCommand(nId); break;
    }
}

void CConvProg::OnPauseResume()
{
    if (!IsRunning()) {
        FolderOpenerSlot()(g_settings.outputFolder);
        return;
    }
    const bool bPaused = m_bPaused.load(std::memory_order_acquire) == 0;
    SetPaused(bPaused);
    ShowText(IDC_PAUSE, (bPaused ? tr("Resume") : tr("Pause")).toStdString());
}

void CConvProg::OnClearLog()
{
    m_log.Clear();
}

void CConvProg::OnCancel()
{
    if (IsRunning()) {
        // The encoder takes no samples while the user decides; No gives back
        // the pause state the button shows.
        const bool bWasPaused = m_bPaused.load(std::memory_order_acquire) != 0;
        SetPaused(true);
        if (ShowMessageBox(tr("Do You Want to Cancel?").toStdString(), kMessageBoxCaption, MB_YESNO) != IDYES) {
            SetPaused(bWasPaused);
            return;
        }
        m_bCancelled = true;
        Stop();
        m_notifier.BatchEnded(tr("Conversion cancelled"), QString(), isActiveWindow());
        GetDlgItem(IDC_PAUSE)->setEnabled(false);
        GetDlgItem(IDC_CANCEL)->setEnabled(false);
        setWindowTitle(tr("Aborting, Please Wait..."));
        // A thread still running afterwards ends by itself; the destructor waits for it.
        WaitForThreads(kCancelWaitMs);
    }
    EndDialog(0);
}

// ---------------------------------------------- display operations (workers)

void CConvProg::SetWindowText(const std::string& strText)
{
    RunOnWindowThread([this, strTitle = QString::fromStdString(strText)] { setWindowTitle(strTitle); }, &m_bRunning);
}

void CConvProg::SetDlgItemText(int nId, const std::string& strText)
{
    RunOnWindowThread(
        [this, nId, strValue = QString::fromStdString(strText)] {
            // A new source is a new file: its figures start from nothing.
            if (nId == IDC_SOURCE)
                ShowNewFile();
            CTemplateDialog::SetDlgItemText(nId, strValue);
        },
        &m_bRunning);
}

void CConvProg::SetTimer(int nId, uint32_t nElapse)
{
    RunOnWindowThread([this, nId, nElapse] { CMessageWindow::SetTimer(nId, nElapse); }, &m_bRunning);
}
