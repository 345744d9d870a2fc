/*
 * ChoosePort scans the list up to four times, in order of preference, and returns RememberedName
 * of the winner. A port remembered by its device path therefore comes back under its stable name
 * once it has one.
 */
#include "comm/PortListChoice.h"

std::string RememberedName(const CPortEntry& entry) {
    return entry.m_strStableName.empty() ? entry.m_strDisplayName : entry.m_strStableName;
}

CPortChoice ChoosePort(const std::vector<CPortEntry>& list, const std::string& remembered) {
    const auto choose = [&](std::size_t i) {
        return CPortChoice{static_cast<int>(i), RememberedName(list[i])};
    };
    // An empty remembered name skips matching, so it cannot match an entry whose stable name is
    // empty.
    if (!remembered.empty()) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const CPortEntry& e = list[i];
            if (remembered == e.m_strDisplayName || remembered == e.m_strDevicePath ||
                remembered == e.m_strStableName)
                return choose(i);
        }
    }
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].m_bUsb)
            return choose(i);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].m_bSimulator)
            return choose(i);
    if (!list.empty())
        return choose(0);
    return {};
}
