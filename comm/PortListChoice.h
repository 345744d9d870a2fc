#pragma once

#include "comm/PortEntry.h"

#include <string>
#include <vector>

// What the Connection dialog offers when the list is empty.
inline constexpr const char* kNoPortName = "NULL";

// The port to select in a list, given the port remembered from last time: the entry whose
// path, display name or stable name equals it exactly; else the first USB port; else the first
// running simulator (rather than a port with nothing behind it); else the first port; else none. The name is what the console remembers for the choice (the stable name where
// there is one), or "NULL" with index -1 when the list is empty.
struct CPortChoice {
    int m_nIndex = -1;
    std::string m_strPortName = kNoPortName;
    bool operator==(const CPortChoice&) const = default;
};
CPortChoice ChoosePort(const std::vector<CPortEntry>& list, const std::string& remembered);

// The name to remember a port by: its stable name, else the name it was listed under.
std::string RememberedName(const CPortEntry& entry);
