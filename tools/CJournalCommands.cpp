/*
 * Completes a command's journal entry with the port, the ID and how the transfer ended, then
 * appends it. Also prints journal entries, filtered by time and ID, as JSON lines or as text,
 * followed by a count.
 */
#include "tools/CJournalCommands.h"

#include "journal/CJournal.h"
#include "journal/JournalFilter.h"
#include "tools/COutput.h"
#include "tools/CSay.h"
#include "tools/ExitCodes.h"
#include "tools/IRunObserver.h"

#include <iostream>

void CJournalCommands::Record(IRunObserver& observer, const std::string& command,
                              const std::string& port, int id, JournalEntry entry, int rc) {
    entry.port = port;
    entry.id = id;
    // A successful transfer leaves entry.result as the caller set it; an interrupt or any other
    // failure overwrites it.
    if (rc == kExitInterrupted)
        entry.result = "interrupted";
    else if (rc != kExitOk)
        entry.result = "failed";
    std::string error;
    // A failed append is only a warning; Record returns nothing, so the command's exit code is
    // unchanged.
    if (!CJournal().Append(std::move(entry), error))
        observer.Warning(command, "not recorded in the journal: " + error);
}

int CJournalCommands::Print(const std::string& since, std::optional<int> id, bool json) {
    JournalFilter filter;
    filter.id = id;
    // An empty --since leaves the filter unrestricted in time.
    if (!since.empty()) {
        const auto parsed = JournalFilter::ParseSince(since);
        if (!parsed)
            return CSay::Line("journal",
                              "--since \"" + since +
                                  "\" is not a UTC time such as 2026-12-13 or 2026-12-13T16:45",
                              kExitUsage);
        filter.since = *parsed;
    }
    const CJournal journal;
    std::vector<JournalEntry> all;
    std::string error;
    if (!journal.ReadAll(all, error))
        return CSay::Line("journal", error, kExitRefused);
    const std::vector<JournalEntry> entries = filter.Apply(all);
    for (const JournalEntry& e : entries)
        if (json)
            std::cout << e.ToJson() << '\n';
        else
            COutput::Line({e.ToText()});
    if (!COutput::Flush("journal"))
        return kExitRefused;
    // The count is of the entries that passed the filter, not of all entries read.
    return CSay::Line("journal",
                      std::to_string(entries.size()) +
                          (entries.size() == 1 ? " change" : " changes") + " from " +
                          journal.FilePath().string(),
                      kExitOk);
}
