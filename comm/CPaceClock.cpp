#include "comm/CPaceClock.h"

#include "comm/CCommand.h"

std::string_view LinePacingName(LinePacing pacing) {
    return pacing == LinePacing::Fast ? "fast" : "standard";
}

std::optional<LinePacing> ParseLinePacing(std::string_view name) {
    if (name == "standard")
        return LinePacing::Standard;
    if (name == "fast")
        return LinePacing::Fast;
    return std::nullopt;
}

void CPaceClock::TickRan(const CCommand& command) {
    m_nFramesAtTick = command.GetFramesChecked();
    m_bHastened = false;
}

std::optional<int> CPaceClock::HastenAfterReceive(const CCommand& command) {
    if (m_Pacing != LinePacing::Fast || m_bHastened)
        return std::nullopt;
    // Only a whole, checked frame frees the line; an empty read or a damaged frame leaves the
    // request to its deadline, as in Standard pacing.
    if (command.GetFramesChecked() == m_nFramesAtTick || !command.IsReady())
        return std::nullopt;
    if (command.GetHead() == nullptr && !command.IsEchoed())
        return std::nullopt;
    m_bHastened = true;
    return kFastGapMs;
}
