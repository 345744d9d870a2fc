#pragma once

#include <optional>
#include <string>

// One change sent to a processor, as the journal keeps it. A setting change names the channel
// and the setting with its old and new value in the console's units; a whole-program send
// names the action, the program and the file it came from.
struct JournalEntry {
    std::string time; // ISO 8601 UTC, "2026-12-13T16:45:57.123Z"
    std::string user;
    std::string host;
    std::string port;
    int id = 0; // device ID
    std::string action; // "edit", or a whole-program send: "write", "store", "recall", ...
    std::string channel;
    std::string setting;
    std::string oldValue;
    std::string newValue;
    int slot = 0; // 1..30 for stored programs; 0: none
    std::string program;
    std::string file;
    std::string result; // empty: every frame answered; else how the send ended ("failed", ...)

    // One line of JSON without its newline.
    std::string ToJson() const;
    // Empty for a line that is not a journal entry (a torn or foreign line).
    static std::optional<JournalEntry> FromJson(const std::string& line);
    // The line dspctl and the console's window show.
    std::string ToText() const;

    friend bool operator==(const JournalEntry&, const JournalEntry&) = default;
};
