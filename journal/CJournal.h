#pragma once

#include "journal/JournalEntry.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// The journal of every change sent to a processor: one JSON line per change, appended so that
// a crash loses at most the line being written. The file moves to journal.1.jsonl (and on to
// journal.<kKeep>.jsonl, then away) once it would grow past the size limit.
class CJournal {
public:
    static constexpr std::size_t kDefaultLimit = 1024 * 1024;
    static constexpr int kKeep = 3; // rotated files kept besides the current one

    // $XDG_STATE_HOME/dspconsole, or ~/.local/state/dspconsole.
    static std::filesystem::path DefaultFolder();

    explicit CJournal(std::filesystem::path folder = DefaultFolder(),
                      std::size_t limit = kDefaultLimit);

    // Fills in time, user and host where empty, then appends the line and syncs it. False with
    // a reason in error when it could not be written; the caller's send goes ahead regardless.
    bool Append(JournalEntry entry, std::string& error) const;
    // Every readable entry, oldest first (rotated files first); torn or foreign lines skipped.
    std::vector<JournalEntry> ReadAll() const;
    // The same, but false with the reason in error when a journal file is there and cannot be
    // read: a link, a FIFO or a device in its place, or a read error. No journal yet is none.
    bool ReadAll(std::vector<JournalEntry>& entries, std::string& error) const;

    const std::filesystem::path& Folder() const { return m_folder; }
    std::filesystem::path FilePath(int generation = 0) const;

    // "2026-12-13T16:45:57.123Z" for now.
    static std::string Now();
    static std::string UserName();
    static std::string HostName();

private:
    std::filesystem::path m_folder;
    std::size_t m_limit;
};
