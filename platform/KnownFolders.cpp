// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/KnownFolders.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

std::string WithoutTrailingSlashes(std::string strPath)
{
    // A lone "/" is kept so the root folder does not become empty; "/home/u//" becomes "/home/u".
    while (strPath.size() > 1 && strPath.back() == '/')
        strPath.pop_back();
    return strPath;
}

// The quoted value of one user-dirs.dirs line, with backslash escapes
// resolved; false when the line does not hold a complete quoted value.
bool UnquoteValue(const std::string& strLine, size_t nStart, std::string& strValue)
{
    // The quote must follow the "=" directly; "KEY= \"x\"" with a space is rejected.
    if (nStart >= strLine.size() || strLine[nStart] != '"')
        return false;
    strValue.clear();
    for (size_t i = nStart + 1; i < strLine.size(); ++i) {
        const char c = strLine[i];
        if (c == '"')
            return true;
        // A backslash takes the next character literally, so an escaped quote does not end the
        // value.
        if (c == '\\' && i + 1 < strLine.size())
            strValue += strLine[++i];
        else
            strValue += c;
    }
    // The line ended before a closing quote.
    return false;
}

}  // namespace

std::string HomeFolder()
{
    // An empty HOME is handled like an unset one.
    if (const char* pszHome = std::getenv("HOME"); pszHome && *pszHome)
        return WithoutTrailingSlashes(pszHome);
    // sysconf returns -1 when no limit is known; 16384 bytes are used then.
    long nSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(nSize > 0 ? static_cast<size_t>(nSize) : 16384);
    struct passwd entry;
    struct passwd* pResult = nullptr;
    // getpwuid_r returns 0 with a null result when no entry exists, so the result pointer and a
    // non-empty home field are both checked.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &pResult) == 0 && pResult && pResult->pw_dir &&
        *pResult->pw_dir)
        return WithoutTrailingSlashes(pResult->pw_dir);
    return {};
}

std::string ConfigHome()
{
    // Relative values are invalid by the XDG convention and ignored.
    if (const char* pszConfig = std::getenv("XDG_CONFIG_HOME"); pszConfig && *pszConfig == '/')
        return WithoutTrailingSlashes(pszConfig);
    const std::string strHome = HomeFolder();
    // Without a home folder the result is empty rather than a relative ".config".
    return strHome.empty() ? std::string() : strHome + "/.config";
}

std::string UserDirectory(const std::string& strName)
{
    const std::string strConfig = ConfigHome();
    if (strConfig.empty())
        return {};
    // A file that is missing or cannot be opened reads as no lines, so nothing is found.
    std::ifstream file(strConfig + "/user-dirs.dirs");
    const std::string strKey = "XDG_" + strName + "_DIR=";
    const std::string strHome = HomeFolder();
    std::string strLine;
    std::string strFound;
    while (std::getline(file, strLine)) {
        const size_t nStart = strLine.find_first_not_of(" \t");
        // Leading spaces and tabs are skipped, but the key must be followed directly by "=", so
        // "XDG_MUSIC_DIR =" does not match.
        if (nStart == std::string::npos || strLine.compare(nStart, strKey.size(), strKey) != 0)
            continue;
        std::string strValue;
        if (!UnquoteValue(strLine, nStart + strKey.size(), strValue))
            continue;
        // "$HOME" counts only as a whole first component: "$HOME/Music" becomes the home folder
        // plus "/Music", while "$HOMEX" goes on to the absolute-path test and is skipped.
        if (strValue.compare(0, 5, "$HOME") == 0 && (strValue.size() == 5 || strValue[5] == '/')) {
            if (strHome.empty())
                continue;
            strValue = strHome + strValue.substr(5);
        } else if (strValue.empty() || strValue[0] != '/') {
            continue;
        }
        strFound = WithoutTrailingSlashes(strValue);  // the last valid entry wins, as in a shell
    }
    // "$HOME" and "$HOME/" both end up equal to the home folder after trimming, which marks the
    // directory as disabled.
    if (strFound == strHome)
        return {};
    return strFound;
}
