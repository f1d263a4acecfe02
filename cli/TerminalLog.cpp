// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/TerminalLog.h"

#include <cerrno>
#include <cstring>

#include "batch/ProgressText.h"
#include "engine/ConvRunState.h"

namespace {

const char* ColourOf(int nKind)
{
    switch (nKind) {
    // ANSI foreground colours: blue, yellow and red. Other kinds get no colour but are still
    // followed by the reset code.
    case LOG_INFO: return "\033[34m";
    case LOG_WARNING: return "\033[33m";
    case LOG_ERROR: return "\033[31m";
    default: return "";
    }
}

}  // namespace

TerminalStyle TerminalStyleFor(bool bIsTerminal, const char* pszTerm, const char* pszNoColor)
{
    // Not a terminal, or TERM=dumb: both flags stay false, so no escape sequence is ever written.
    if (!bIsTerminal || (pszTerm && std::strcmp(pszTerm, "dumb") == 0))
        return {};
    // The progress line is always on for a real terminal. Colour is on only when NO_COLOR is unset
    // or empty.
    return {true, !pszNoColor || *pszNoColor == '\0'};
}

CTerminalLog::CTerminalLog(std::FILE* pOut, TerminalStyle style) : m_pOut(pOut), m_style(style) {}

void CTerminalLog::PrintLine(const std::string& strText, int nKind, std::time_t tWhen)
{
    // The progress line is erased first so the log line takes its row. The progress line is then
    // redrawn below it.
    EraseProgressLine();
    // Lines are numbered from 1 in the order this log prints them, whatever their time stamps.
    const std::string strPrefix = FormatLogNumber(++m_nLogLine) + " " + FormatLogTime(tWhen) + " ";
    if (m_style.colour)
        std::fprintf(m_pOut, "%s%s%s\033[0m\n", strPrefix.c_str(), ColourOf(nKind), strText.c_str());
    else
        std::fprintf(m_pOut, "%s%s\n", strPrefix.c_str(), strText.c_str());
    if (!m_strProgressLine.empty())
        std::fprintf(m_pOut, "%s", m_strProgressLine.c_str());
    Flush();
}

// Only the first failure is kept. EIO stands in when errno was not set.
void CTerminalLog::Flush()
{
    // A failed fprintf or fflush leaves its cause in errno.
    if ((std::fflush(m_pOut) != 0 || std::ferror(m_pOut)) && m_nWriteError == 0)
        m_nWriteError = errno != 0 ? errno : EIO;
}

void CTerminalLog::EraseProgressLine()
{
    // Escapes are written only when a progress line is actually on screen.
    if (m_style.progressLine && !m_strProgressLine.empty())
        std::fprintf(m_pOut, "\r\033[K");
}

void CTerminalLog::ShowProgress(const std::string& strLine)
{
    // Off a terminal, m_strProgressLine stays empty, so PrintLine never redraws anything either.
    if (!m_style.progressLine)
        return;
    m_strProgressLine = strLine;
    std::fprintf(m_pOut, "\r\033[K%s", m_strProgressLine.c_str());
    Flush();
}

void CTerminalLog::ClearProgress()
{
    EraseProgressLine();
    // Forgetting the text stops later PrintLine calls from drawing it again.
    m_strProgressLine.clear();
    Flush();
}
