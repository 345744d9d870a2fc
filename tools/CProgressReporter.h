#pragma once

#include <cstdio>
#include <string>

// Progress of a transfer on standard error: a bar that redraws itself on a terminal, a plain
// line per tenth otherwise (logs stay short).
class CProgressReporter {
public:
    CProgressReporter(std::string what, std::FILE* out);
    ~CProgressReporter();
    void Update(int step, int top);

private:
    std::string m_strWhat;
    std::FILE* m_pOut;
    bool m_bTerminal;
    int m_nLastTenth = -1;
    bool m_bDrawn = false;
};
