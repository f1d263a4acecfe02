// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdio>
#include <ctime>
#include <string>

// What the log may draw on its output.
struct TerminalStyle
{
    bool progressLine = false;  // redrawn in place with escape sequences
    bool colour = false;
};

// A terminal gets the progress line and colours; NO_COLOR (not empty) takes
// the colours away, and TERM=dumb both, as such a terminal knows no escapes.
TerminalStyle TerminalStyleFor(bool bIsTerminal, const char* pszTerm, const char* pszNoColor);

// The log of kestrune-batch: numbered, time-stamped lines (coloured by kind
// on a terminal) below one progress line that is redrawn in place.
class CTerminalLog
{
public:
    CTerminalLog(std::FILE* pOut, TerminalStyle style);

    // nKind is a LogKind; tWhen the moment the line was made.
    void PrintLine(const std::string& strText, int nKind, std::time_t tWhen);
    void PrintLine(const std::string& strText, int nKind) { PrintLine(strText, nKind, std::time(nullptr)); }

    // Shows strLine as the progress line; only on a terminal.
    void ShowProgress(const std::string& strLine);
    void ClearProgress();

    // The errno of the first write that failed (a full disk, a closed pipe), else 0.
    int WriteError() const { return m_nWriteError; }

private:
    void EraseProgressLine();
    void Flush();

    std::FILE* m_pOut;
    TerminalStyle m_style;
    int m_nLogLine = 0;
    int m_nWriteError = 0;
    std::string m_strProgressLine;
};
