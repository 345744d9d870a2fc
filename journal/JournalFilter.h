#pragma once

#include "journal/JournalEntry.h"

#include <optional>
#include <string>
#include <vector>

// The entries an installer asks for: from a time on, for one device ID.
struct JournalFilter {
    std::string since; // a prefix-comparable UTC time, "" for the whole journal
    std::optional<int> id;

    // "2026-12-13", "2026-12-13T16:45", "2026-12-13 16:45:57" (UTC, a closing Z allowed) as the
    // journal writes times; empty for anything else.
    static std::optional<std::string> ParseSince(const std::string& text);

    bool Matches(const JournalEntry& entry) const;
    std::vector<JournalEntry> Apply(const std::vector<JournalEntry>& entries) const;
};
