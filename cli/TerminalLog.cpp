// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/TerminalLog.h"

#include "batch/ProgressText.h"
#include "engine/ConvRunState.h"

namespace {

const char* ColourOf(int nKind)
{
    switch (nKind) {
    case LOG_INFO: return "\033[34m";
    case LOG_WARNING: return "\033[33m";
    case LOG_ERROR: return "\033[31m";
    default: return "";
    }
}

}  // namespace

CTerminalLog::CTerminalLog(std::FILE* pOut, bool bIsTerminal) : m_pOut(pOut), m_bIsTerminal(bIsTerminal) {}

void CTerminalLog::PrintLine(const std::string& strText, int nKind, std::time_t tWhen)
{
    EraseProgressLine();
    const std::string strPrefix = FormatLogNumber(++m_nLogLine) + " " + FormatLogTime(tWhen) + " ";
    if (m_bIsTerminal)
        std::fprintf(m_pOut, "%s%s%s\033[0m\n", strPrefix.c_str(), ColourOf(nKind), strText.c_str());
    else
        std::fprintf(m_pOut, "%s%s\n", strPrefix.c_str(), strText.c_str());
    if (!m_strProgressLine.empty())
        std::fprintf(m_pOut, "%s", m_strProgressLine.c_str());
    std::fflush(m_pOut);
}

void CTerminalLog::EraseProgressLine()
{
    if (m_bIsTerminal && !m_strProgressLine.empty())
        std::fprintf(m_pOut, "\r\033[K");
}

void CTerminalLog::ShowProgress(const std::string& strLine)
{
    if (!m_bIsTerminal)
        return;
    m_strProgressLine = strLine;
    std::fprintf(m_pOut, "\r\033[K%s", m_strProgressLine.c_str());
    std::fflush(m_pOut);
}

void CTerminalLog::ClearProgress()
{
    EraseProgressLine();
    m_strProgressLine.clear();
    std::fflush(m_pOut);
}
