// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <filesystem>
#include <string>

// Points the desktop's folders of applications and associations at folders
// of the test, empty until it writes into them; file types are still told by
// the system's MIME database. The variables are unset again at the end.
class CTestDesktop
{
public:
    explicit CTestDesktop(const std::filesystem::path& root);
    ~CTestDesktop();
    CTestDesktop(const CTestDesktop&) = delete;
    CTestDesktop& operator=(const CTestDesktop&) = delete;

    void Write(const std::string& strRelative, const std::string& strText) const;

private:
    std::filesystem::path m_root;
};
