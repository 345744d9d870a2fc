#pragma once

#include "journal/JournalEntry.h"

#include <string>

class IRunObserver;

namespace RunJournal {

enum class Result { Done, Failed, Interrupted };

// Records entry for the processor id on port once a transfer has run (a send that failed
// halfway may still have changed the processor). A journal that cannot be written is told to
// observer as a warning of `command`; the run's result stands.
void Record(IRunObserver& observer, const std::string& command, const std::string& port, int id,
            JournalEntry entry, Result result);

} // namespace RunJournal
