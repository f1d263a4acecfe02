// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support_qt/TestDesktop.h"

#include <QStandardPaths>
#include <cstdlib>
#include <fstream>

namespace {

const char* const kVariables[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"};

}  // namespace

CTestDesktop::CTestDesktop(const std::filesystem::path& root) : m_root(root)
{
    // The system's MIME folder is looked up before XDG_DATA_DIRS is redirected below, while the
    // lookup still sees the real data folders.
    const QString strMime =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, "mime", QStandardPaths::LocateDirectory);
    for (const char* pszName : kVariables) {
        // Each variable gets its own folder, with an empty applications folder inside.
        std::filesystem::create_directories(root / pszName / "applications");
        ::setenv(pszName, (root / pszName).c_str(), 1);
    }
    if (!strMime.isEmpty())
        std::filesystem::create_directory_symlink(strMime.toStdString(), root / "XDG_DATA_DIRS" / "mime");
}

CTestDesktop::~CTestDesktop()
{
    for (const char* pszName : kVariables)
        ::unsetenv(pszName);
}

void CTestDesktop::Write(const std::string& strRelative, const std::string& strText) const
{
    // The path is taken relative to the root, and its parent folder must already exist.
    std::ofstream(m_root / strRelative) << strText;
}
