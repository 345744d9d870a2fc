/*
 * Draws the progress of a step count to a stream. Whether the stream is a terminal is decided
 * once, at construction.
 */
#include "tools/CProgressReporter.h"

#include <algorithm>
#include <unistd.h>

namespace {
constexpr int kBarWidth = 30;
}

CProgressReporter::CProgressReporter(std::string what, std::FILE* out)
    : m_strWhat(std::move(what)), m_pOut(out), m_bTerminal(::isatty(::fileno(out)) != 0) {}

CProgressReporter::~CProgressReporter() {
    if (m_bTerminal && m_bDrawn)
        std::fputc('\n', m_pOut);
}

void CProgressReporter::Update(int step, int top) {
    if (top <= 0)
        return;
    step = std::clamp(step, 0, top);
    if (m_bTerminal) {
        // With top 20 and step 7 the bar has 7*30/20 = 10 marks.
        const int filled = step * kBarWidth / top;
        std::fprintf(m_pOut, "\r%s [%s%s] %d/%d", m_strWhat.c_str(),
                     std::string(filled, '#').c_str(), std::string(kBarWidth - filled, '.').c_str(),
                     step, top);
        std::fflush(m_pOut);
        m_bDrawn = true;
        return;
    }
    // Step 7 of 20 is tenth 3. The start value -1 makes the first call print.
    const int tenth = step * 10 / top;
    if (tenth == m_nLastTenth)
        return;
    m_nLastTenth = tenth;
    std::fprintf(m_pOut, "%s: %d/%d\n", m_strWhat.c_str(), step, top);
    std::fflush(m_pOut);
}
