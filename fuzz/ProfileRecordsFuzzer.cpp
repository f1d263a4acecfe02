// SPDX-License-Identifier: GPL-3.0-or-later
// The per-user profile as the windows read it: the file list's stored column
// layout and sort keys, and a window's stored placement.
#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <filesystem>

#include "fuzz/FuzzSupport.h"
#include "platform/qt/ProfileStore.h"
#include "ui/controls/ReportCtrl.h"
#include "ui/controls/ReportLayoutStore.h"
#include "ui/controls/WindowPlacementStore.h"

namespace {

// The profile section and key names the two restore calls below read from.
constexpr char kListSection[] = "FileList";
constexpr char kPlacementSection[] = "Position";
constexpr char kPlacementKey[] = "Window";

QApplication& Application()
{
    // QApplication keeps references to argc and argv, so both must outlive it; being static, they
    // do.
    static int s_nArgc = 1;
    static char s_szName[] = "fuzz_profile_records";
    static char* s_argv[] = {s_szName, nullptr};
    // Created once and never deleted, so one application serves every input. The offscreen
    // platform is set before construction, so no display is needed.
    static QApplication* s_pApp = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QApplication(s_nArgc, s_argv);
    }();
    return *s_pApp;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    // FuzzHome runs first so the private HOME and XDG folders are in place before the profile path
    // is worked out.
    static const std::string s_strProfile = [] {
        FuzzHome();
        ProfileStore::SetProfileName("fuzz");
        const std::string strPath = ProfileStore::ProfileFilePath();
        // Creates the profile's folder, because WriteInputFile aborts when the file cannot be
        // opened.
        std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
        return strPath;
    }();
    Application();
    WriteInputFile(s_strProfile, pData, nSize);

    CReportCtrl list;
    // Eight columns give the stored layout and sort keys something to be applied to.
    for (int c = 0; c < 8; ++c)
        list.InsertColumn(c, QStringLiteral("Column"), LVCFMT_LEFT, 100);
    RestoreReportLayout(list, kListSection);

    QWidget window;
    // The window gets a starting size before the stored placement is applied.
    window.resize(300, 200);
    WindowPlacementStore store;
    store.Restore(&window, kPlacementKey, kPlacementSection);
    return 0;
}
