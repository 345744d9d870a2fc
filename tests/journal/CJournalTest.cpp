// The journal file: what survives a crash, rotation, and what it refuses to write through.
#include "journal/CJournal.h"
#include "journal/JournalFilter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test gets its own fresh folder under the system temp directory, made in SetUp and removed
// with all its contents in TearDown.
class JournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "journal-XXXXXX").string();
        // mkdtemp fills in the XXXXXX of the pattern in place and returns null on failure; the
        // ASSERT stops the test before it can run without a folder.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The old value carries n and the new value n+1, so the order of the entries read back can be
    // checked through Number.
    static JournalEntry Edit(int n, int id = 3) {
        JournalEntry e;
        e.port = "/dev/ttyUSB0";
        e.id = id;
        e.action = "edit";
        e.channel = "Output 2";
        e.setting = "Gain";
        e.oldValue = std::to_string(n) + ".0 dB";
        e.newValue = std::to_string(n + 1) + ".0 dB";
        return e;
    }
    // stoi reads the leading integer and stops at ".0 dB", giving back the n passed to Edit,
    // negatives such as -7 included.
    static int Number(const JournalEntry& e) { return std::stoi(e.oldValue); }

    fs::path m_dir;
};

TEST_F(JournalTest, TornLastLineIsSkippedAndTheNextLineStaysReadable) {
    // The folder is two levels below the temp folder and does not exist yet, so Append has to
    // create it; the permission checks at the end test what it made.
    const CJournal journal(m_dir / "state" / "dspconsole");
    std::string error;
    ASSERT_TRUE(journal.Append(Edit(0), error)) << error;
    ASSERT_TRUE(journal.Append(Edit(1), error)) << error;
    // A crash in the middle of a line: no newline at its end.
    std::ofstream(journal.FilePath(), std::ios::app) << R"({"time":"2026-12-13T10:00:00.000Z","i)";
    // The torn fragment has no newline, so ReadAll must skip it and return only the two whole
    // entries.
    ASSERT_EQ(journal.ReadAll().size(), 2U);
    // The entry appended after the fragment must still read back whole as the third entry, so the
    // fragment may not swallow it.
    ASSERT_TRUE(journal.Append(Edit(2), error)) << error;

    const std::vector<JournalEntry> entries = journal.ReadAll();
    ASSERT_EQ(entries.size(), 3U);
    EXPECT_EQ(Number(entries[2]), 2);
    EXPECT_EQ(entries[0].user, CJournal::UserName());
    EXPECT_EQ(entries[0].host, CJournal::HostName());
    // The first 24 characters of the text are dropped and not compared; the rest has fixed spacing
    // and "old -> new" order.
    EXPECT_EQ(entries[0].ToText().substr(24),
              "  ID 3  /dev/ttyUSB0  " + entries[0].user + '@' + entries[0].host +
                  "  Output 2 Gain: 0.0 dB -> 1.0 dB");

    struct stat folder {}, file {};
    ASSERT_EQ(::stat(journal.Folder().c_str(), &folder), 0);
    ASSERT_EQ(::stat(journal.FilePath().c_str(), &file), 0);
    // Masking with 07777 keeps only the permission bits: the folder must be 0700 and the file
    // 0600, both for the owner alone.
    EXPECT_EQ(folder.st_mode & 07777, 0700U);
    EXPECT_EQ(file.st_mode & 07777, 0600U);
}

TEST_F(JournalTest, AKilledWriterLeavesEveryEarlierLineReadable) {
    const CJournal journal(m_dir);
    // The child appends without end and leaves only through _exit(1) when an Append fails; the
    // parent kills it somewhere in the middle of a write.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string error;
        for (int n = 0;; ++n)
            if (!journal.Append(Edit(n), error))
                ::_exit(1);
    }
    // Killed in the middle of its run, wherever it is.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The parent polls until 200 entries are readable or 60 seconds pass, reading while the child
    // is still writing.
    while (journal.ReadAll().size() < 200 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WIFSIGNALED separates death by the SIGKILL from the child's own _exit(1) after a failed
    // Append.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

    const std::vector<JournalEntry> entries = journal.ReadAll();
    ASSERT_GE(entries.size(), 200U);
    // Entry i must carry number i, so no line is lost, doubled or reordered before the kill, and a
    // torn last line is skipped.
    for (std::size_t i = 0; i < entries.size(); ++i)
        ASSERT_EQ(Number(entries[i]), static_cast<int>(i)) << "a line lost or damaged";
    // And the journal goes on after the crash.
    std::string error;
    // -7 lies outside the numbers the child wrote, so the last entry read can only be this one.
    ASSERT_TRUE(journal.Append(Edit(-7), error)) << error;
    EXPECT_EQ(Number(journal.ReadAll().back()), -7);
}

TEST_F(JournalTest, RotatesAtTheLimitAndKeepsTheNewestFiles) {
    // The JSON of an entry made here lacks the time, user and host that Append fills in, hence the
    // extra 120 bytes; a limit of four lines makes the 50 appends rotate many times.
    const std::size_t lineSize = Edit(10).ToJson().size() + 120; // with time, user and host
    const CJournal journal(m_dir, 4 * lineSize);
    std::string error;
    for (int n = 10; n < 60; ++n)
        ASSERT_TRUE(journal.Append(Edit(n), error)) << error;

    // Generations 0 to kKeep must all exist and stay within the limit; generation kKeep+1 must not
    // exist, so the oldest ones are dropped.
    for (int g = 0; g <= CJournal::kKeep; ++g) {
        ASSERT_TRUE(fs::exists(journal.FilePath(g))) << g;
        EXPECT_LE(fs::file_size(journal.FilePath(g)), 4 * lineSize) << g;
    }
    EXPECT_FALSE(fs::exists(journal.FilePath(CJournal::kKeep + 1)));
    // Read across all kept files, the entries must be the newest run ending at 59, in order; with
    // 12 entries, for example, the first is 60 - 12 = 48.
    const std::vector<JournalEntry> entries = journal.ReadAll();
    ASSERT_GT(entries.size(), 4U);
    ASSERT_LT(entries.size(), 50U);
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(Number(entries[i]), 60 - static_cast<int>(entries.size() - i));
}

// The three traps are a link pointing at an outside file, a FIFO in the journal file's place, and
// a folder that is itself a link.
TEST_F(JournalTest, WritesThroughNoSymbolicLinkAndNoFifo) {
    std::ofstream(m_dir / "target") << "keep\n";
    fs::create_directory(m_dir / "linked");
    fs::create_symlink(m_dir / "target", m_dir / "linked" / "journal.jsonl");
    fs::create_directory(m_dir / "fifo");
    ASSERT_EQ(::mkfifo((m_dir / "fifo" / "journal.jsonl").c_str(), 0600), 0);
    fs::create_directory_symlink(m_dir / "linked", m_dir / "folderlink");

    for (const char* folder : {"linked", "fifo", "folderlink"}) {
        std::string error;
        // Each Append must fail and give a message; the read of target afterwards shows nothing
        // was written through the link.
        EXPECT_FALSE(CJournal(m_dir / folder).Append(Edit(1), error)) << folder;
        EXPECT_FALSE(error.empty()) << folder;
    }
    std::ifstream in(m_dir / "target");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "keep\n");
}

// Reading refuses the same: a link or a FIFO in a journal file's place, or a folder that is a
// link, is said, not taken for an empty journal; no journal at all is none.
TEST_F(JournalTest, ReadingSaysWhenAJournalFileIsNotOne) {
    std::ofstream(m_dir / "target") << CJournal::Now() << '\n';
    fs::create_directory(m_dir / "linked");
    fs::create_symlink(m_dir / "target", m_dir / "linked" / "journal.jsonl");
    fs::create_directory(m_dir / "fifo");
    // The FIFO takes the name of an older generation, so reading must check the rotated files and
    // not only the current one.
    ASSERT_EQ(::mkfifo((m_dir / "fifo" / "journal.2.jsonl").c_str(), 0600), 0);
    fs::create_directory(m_dir / "good");
    std::string error;
    ASSERT_TRUE(CJournal(m_dir / "good").Append(Edit(1), error)) << error;
    // folderlink points at a good journal, yet it must be refused because the folder itself is a
    // link.
    fs::create_directory_symlink(m_dir / "good", m_dir / "folderlink");
    const struct {
        const char* folder;
        bool read;
        const char* why;
    } cases[] = {{"linked", false, "journal.jsonl: a symbolic link"},
                 {"fifo", false, "journal.2.jsonl: not a regular file"},
                 {"folderlink", false, "folderlink: not a folder"},
                 {"good", true, ""},
                 {"missing", true, ""}};
    // An empty reason matches any error, since find("") returns 0; a missing folder reads as an
    // empty journal without failing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        std::vector<JournalEntry> entries;
        EXPECT_EQ(CJournal(m_dir / c.folder).ReadAll(entries, error), c.read);
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_EQ(entries.size(), std::string(c.folder) == "good" ? 1U : 0U);
    }
}

// since keeps entries at or after the parsed moment, id keeps matching ids, and both together keep
// only entries that pass both.
TEST(JournalFilterTest, SinceAndId) {
    const auto at = [](const std::string& time, int id) {
        JournalEntry e;
        e.time = time;
        e.id = id;
        return e;
    };
    const std::vector<JournalEntry> all{at("2026-12-12T23:59:59.999Z", 3),
                                        at("2026-12-13T08:00:00.000Z", 5),
                                        at("2026-12-13T16:45:00.000Z", 3)};
    struct Case {
        std::string since;
        std::optional<int> id;
        std::size_t first;
        std::size_t count;
    };
    // Each case gives the since text, the id, the index of the first entry kept, and how many are
    // kept; a date alone keeps the last two, and one second past the last entry keeps none.
    for (const Case& c : {Case{"", std::nullopt, 0, 3}, Case{"2026-12-13", std::nullopt, 1, 2},
                          Case{"2024-02-29T23:59:59", std::nullopt, 0, 3},
                          Case{"2026-12-13 16:45Z", std::nullopt, 2, 1},
                          Case{"2026-12-13T16:45:01", std::nullopt, 3, 0},
                          Case{"", 3, 0, 2}, Case{"2026-12-13", 5, 1, 1}}) {
        JournalFilter filter;
        if (!c.since.empty()) {
            const auto since = JournalFilter::ParseSince(c.since);
            ASSERT_TRUE(since) << c.since;
            filter.since = *since;
        }
        filter.id = c.id;
        const std::vector<JournalEntry> got = filter.Apply(all);
        ASSERT_EQ(got.size(), c.count) << c.since;
        if (c.count != 0) {
            EXPECT_EQ(got.front().time, all[c.first].time) << c.since;
        }
    }
    // Rejected inputs include words, unpadded fields, an hour without minutes, fractional seconds,
    // other field orders, empty text, out-of-range fields, days past a month's end, a February 29
    // in a year without one, 24:00, and a minute or second of 60.
    for (const char* bad : {"yesterday", "2026-1-13", "2026-12-13T16", "2026-12-13T16:45:00.5",
                            "13.12.2026", "", "2026-13-45T99:99", "2026-00-10", "2026-12-00",
                            "2026-02-29", "2026-04-31", "2026-12-13T24:00", "2026-12-13T23:60",
                            "2026-12-13T23:59:60"})
        EXPECT_FALSE(JournalFilter::ParseSince(bad)) << bad;
}

} // namespace
