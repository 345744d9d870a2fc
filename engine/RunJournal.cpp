/*
 * Fills in the entry's port and id and overwrites its result only for a failed or interrupted run,
 * so a done run keeps the entry's own result. It then appends the entry; a failed append reaches
 * the observer only as a warning.
 */
#include "engine/RunJournal.h"

#include "engine/IRunObserver.h"
#include "journal/CJournal.h"

namespace RunJournal {

void Record(IRunObserver& observer, const std::string& command, const std::string& port, int id,
            JournalEntry entry, Result result) {
    entry.port = port;
    entry.id = id;
    if (result == Result::Interrupted)
        entry.result = "interrupted";
    else if (result == Result::Failed)
        entry.result = "failed";
    std::string error;
    if (!CJournal().Append(std::move(entry), error))
        observer.Warning(command, "not recorded in the journal: " + error);
}

} // namespace RunJournal
