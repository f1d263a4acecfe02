// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdio>
#include <ctime>
#include <string>

// The log of kestrune-batch: numbered, time-stamped lines (coloured by kind
// on a terminal) below one progress line that is redrawn in place.
class CTerminalLog
{
public:
    CTerminalLog(std::FILE* pOut, bool bIsTerminal);

    // nKind is a LogKind; tWhen the moment the line was made.
    void PrintLine(const std::string& strText, int nKind, std::time_t tWhen);
    void PrintLine(const std::string& strText, int nKind) { PrintLine(strText, nKind, std::time(nullptr)); }

    // Shows strLine as the progress line; only on a terminal.
    void ShowProgress(const std::string& strLine);
    void ClearProgress();

private:
    void EraseProgressLine();

    std::FILE* m_pOut;
    bool m_bIsTerminal;
    int m_nLogLine = 0;
    std::string m_strProgressLine;
};
