// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TempHome.h"

#include <cstdlib>
#include <stdexcept>

namespace fs = std::filesystem;

// The folder is made before the environment is touched, so a failed mkdtemp throws with HOME and
// XDG_CONFIG_HOME still as they were.
CTempHome::CTempHome()
{
    std::string strTemplate = (fs::temp_directory_path() / "kestrune-test-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place, which is why the template is a writable
    // std::string passed through data().
    if (!::mkdtemp(strTemplate.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = strTemplate;
    // Whether a variable was set is kept apart from its value, so the destructor can unset one
    // that was absent instead of setting it empty.
    if (const char* psz = std::getenv("HOME")) {
        m_bHadHome = true;
        m_strOldHome = psz;
    }
    if (const char* psz = std::getenv("XDG_CONFIG_HOME")) {
        m_bHadConfig = true;
        m_strOldConfig = psz;
    }
    fs::create_directories(m_path / ".config");
    ::setenv("HOME", m_path.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (m_path / ".config").c_str(), 1);
}

CTempHome::~CTempHome()
{
    if (m_bHadHome)
        ::setenv("HOME", m_strOldHome.c_str(), 1);
    else
        ::unsetenv("HOME");
    if (m_bHadConfig)
        ::setenv("XDG_CONFIG_HOME", m_strOldConfig.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    std::error_code ec;
    // The error_code overload keeps remove_all from throwing out of the destructor.
    fs::remove_all(m_path, ec);
}

fs::path CTempHome::MakeDir(const std::string& strName) const
{
    fs::path dir = m_path / strName;
    fs::create_directories(dir);
    return dir;
}
