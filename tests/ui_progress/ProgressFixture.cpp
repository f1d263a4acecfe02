// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/ui_progress/ProgressFixture.h"

#include <QAbstractButton>
#include <QProgressBar>
#include <algorithm>
#include <filesystem>

#include "filelist/TaskMaker.h"
#include "settings/ConversionSettings.h"
#include "tests/support/FlacFixture.h"
#include "tests/support_qt/QtTestApp.h"
#include "ui/controls/ReportCtrl.h"

namespace fs = std::filesystem;

// Each test starts from default settings, with output under its own temporary home. The folder
// opener is swapped for one that only records the folder asked for.
ProgressWindowTest::ProgressWindowTest()
{
    TestApplication();
    g_settings = ConversionSettings{};
    g_settings.outputFolder = (m_home.Path() / "out").string() + "/";
    // SetFolderOpener returns the opener it replaced, which the destructor puts back.
    m_fnPreviousOpener =
        CConvProg::SetFolderOpener([this](const std::string& strFolder) { m_openedFolders.push_back(strFolder); });
}

ProgressWindowTest::~ProgressWindowTest()
{
    CConvProg::SetFolderOpener(std::move(m_fnPreviousOpener));
}

std::string ProgressWindowTest::MakeFlac(const std::string& strName, uint32_t nFrames)
{
    const fs::path folder = m_home.Path() / "src";
    fs::create_directories(folder);
    FlacFixtureShape shape;
    // The arguments 2, 16 and 44100 match the channels, bits and rate that AddTask declares for a
    // file.
    shape.samples = MakeSine(nFrames, 2, 16, 44100, 440.0, 0.5);
    // A failed write is recorded as a test failure, but the path is still returned.
    EXPECT_TRUE(WriteFlacFixture((folder / strName).string(), shape));
    return (folder / strName).string();
}

void ProgressWindowTest::AddTask(CConvProg& dlg, const std::string& strSource, uint32_t nFrames)
{
    AudioFileInfo info;
    info.sampleRate = 44100;
    info.channels = 2;
    info.bitsPerSample = 16;
    // The info is built from the given frame count without reading the file. For example, 882000
    // frames times 2 channels gives 1764000 interleaved samples.
    info.interleavedSamples = uint64_t{nFrames} * 2;
    const fs::path source(strSource);
    // The source is split into its folder, with a trailing slash, and its file name.
    AddConversionTask(dlg, MakeConversionTask(source.parent_path().string() + "/", source.filename().string(), info));
}

void ProgressWindowTest::Start(CConvProg& dlg)
{
    dlg.Create();
    dlg.show();
}

void ProgressWindowTest::Click(CConvProg& dlg, int nId)
{
    auto* pButton = dlg.GetDlgItemAs<QAbstractButton>(nId);
    // A failed ASSERT here returns from this helper only, so the calling test carries on.
    ASSERT_NE(pButton, nullptr);
    pButton->click();
}

std::string ProgressWindowTest::Text(const CConvProg& dlg, int nId)
{
    return dlg.GetDlgItemText(nId).toStdString();
}

bool ProgressWindowTest::IsEnabled(const CConvProg& dlg, int nId)
{
    return dlg.GetDlgItem(nId)->isEnabled();
}

int ProgressWindowTest::BarValue(const CConvProg& dlg, int nId)
{
    return dlg.GetDlgItemAs<QProgressBar>(nId)->value();
}

std::vector<std::string> ProgressWindowTest::LogTexts(const CConvProg& dlg)
{
    std::vector<std::string> texts;
    const CReportCtrl& list = dlg.LogList();
    // One entry per row in row order, taken from the description column.
    for (int nRow = 0; nRow < list.GetItemCount(); ++nRow)
        texts.push_back(list.GetItemText(nRow, CConvLog::kDescriptionColumn).toStdString());
    return texts;
}

bool ProgressWindowTest::Logged(const CConvProg& dlg, const std::string& strText)
{
    const std::vector<std::string> texts = LogTexts(dlg);
    return std::find(texts.begin(), texts.end(), strText) != texts.end();
}

bool ProgressWindowTest::WaitFinished(const CConvProg& dlg, uint32_t nTimeoutMs)
{
    // A finished batch is recognised only by the window's title.
    return PumpEventsUntil([&] { return dlg.windowTitle() == QStringLiteral("Finished Converting"); }, nTimeoutMs);
}

bool ProgressWindowTest::WaitThreadsEnded(CConvProg& dlg, uint32_t nTimeoutMs)
{
    return PumpEventsUntil(
        [&] {
            // An empty slot counts as ended, so this also holds before a thread has been made.
            for (CThreadSlot* pSlot : {&dlg.m_pBatchThread, &dlg.m_pEffectsThread, &dlg.m_pEncoderThread})
                if (const auto pThread = pSlot->Get(); pThread && !pThread->HasEnded())
                    return false;
            return true;
        },
        nTimeoutMs);
}
