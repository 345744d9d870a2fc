#pragma once

#include "journal/JournalEntry.h"

#include <optional>
#include <string>

class IRunObserver;

// dspctl's side of the journal: every command that sends a change to a processor records it
// here, and `dspctl journal` prints it.
class CJournalCommands {
public:
    // Records entry for the processor id on port once a command's transfer has run; rc is the
    // transfer's exit code (a send that failed halfway may still have changed the processor).
    // A journal that cannot be written is told to observer; the command's result stands.
    static void Record(IRunObserver& observer, const std::string& command, const std::string& port,
                       int id, JournalEntry entry, int rc);
    static int Print(const std::string& since, std::optional<int> id, bool json);
};
