/*
 * Tests WriteFileDurably, ResolveDurableTarget and ReadRegularFile against real files, each test
 * in its own fresh temporary folder. Each test calls the library and then inspects the disk: the
 * content, the permission bits, whether links stay links, and that no temporary file is left in
 * the folder. Cases that need another user's view run the call in an unprivileged child or a
 * forked process, which returns a number that the parent checks. SetUp opens the folder to group
 * and others so those children can reach it. TearDown gives the owner full rights back first, so
 * folders made read-only can still be removed.
 */
#include "model/DurableFile.h"

#include "UnprivilegedChild.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

class DurableFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern's buffer becomes the new
        // folder's name. A null return ends the test through ASSERT before m_dir is set.
        std::string pattern = (fs::temp_directory_path() / "durable-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        // Reachable for the unprivileged child of some tests.
        fs::permissions(m_dir, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
    }
    void TearDown() override {
        std::error_code ec;
        // Some tests leave the folder at 0555, and adding the owner's rights back first lets
        // remove_all delete its entries. The error_code overloads keep a failed cleanup from
        // throwing out of TearDown.
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_dir, ec);
    }

    static Bytes ReadAll(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        // A file that cannot be opened reads as an empty vector, because the failed stream yields
        // end of input at once.
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteRaw(const fs::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static mode_t Mode(const fs::path& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0);
        // The mask keeps the permission, setuid, setgid and sticky bits and drops the file-type
        // bits, so results compare directly with values given to chmod, such as 0640.
        return st.st_mode & 07777;
    }

    fs::path m_dir;
    // The zero byte and 0xFF catch a write that stops at a NUL or changes high bytes.
    const Bytes m_new{'n', 'e', 'w', 0, 0xFF};
};

TEST_F(DurableFileTest, ReplacingKeepsThePermissionBitsAndNewFilesFollowTheUmask) {
    // Each mode is set on the existing file before it is replaced, and the replacement must end
    // with those same bits rather than bits derived from the umask.
    for (const mode_t mode : {0600u, 0640u, 0664u}) {
        SCOPED_TRACE(mode);
        const fs::path file = m_dir / "show.dia";
        WriteRaw(file, "old content");
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        const FileResult r = WriteFileDurably(file, m_new);
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(ReadAll(file), m_new);
        EXPECT_EQ(Mode(file), mode);
        fs::remove(file);
    }
    // With umask 027, a file created with mode 0666 ends up 0666 & ~027 = 0640, which is the mode
    // checked below. The umask is restored at once so it cannot leak into later tests.
    const mode_t previous = ::umask(027);
    const FileResult r = WriteFileDurably(m_dir / "fresh.dat", m_new);
    ::umask(previous);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(Mode(m_dir / "fresh.dat"), 0640u);
    // Only the newly created file may remain in the folder.
    EXPECT_EQ(Entries(), std::vector<std::string>{"fresh.dat"}) << "a temporary file was left";
}

TEST_F(DurableFileTest, NamesUpToTheFileSystemLimitCanBeSaved) {
    // At 255 characters the target's name alone reaches the usual per-name limit, so a temporary
    // file beside it cannot simply take the target's name plus a suffix.
    for (const std::size_t length : {234u, 250u, 255u}) {
        SCOPED_TRACE(length);
        const fs::path target = m_dir / std::string(length, 'n');
        WriteRaw(target, "old content");
        const FileResult r = WriteFileDurably(target, m_new);
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(ReadAll(target), m_new);
        fs::remove(target);
    }
    // Each target was removed after its case, so any entry left in the folder is a leftover
    // temporary file.
    EXPECT_TRUE(Entries().empty()) << "a temporary file was left behind";
}

TEST_F(DurableFileTest, SymbolicLinksAreWrittenThroughAndStayLinks) {
    fs::create_directory(m_dir / "real");
    const fs::path real = m_dir / "real" / "show.dia";
    WriteRaw(real, "old");
    ::chmod(real.c_str(), 0600);
    fs::create_symlink("real/show.dia", m_dir / "link.dia");   // relative
    fs::create_symlink(m_dir / "link.dia", m_dir / "chain.dia"); // absolute, to a link
    fs::create_symlink("real/new.dia", m_dir / "dangling.dia");

    struct Case {
        const char* through;
        fs::path target;
    };
    // The dangling link's target does not exist yet, so writing through that link must create
    // real/new.dia and leave the link in place.
    const Case cases[] = {{"link.dia", real}, {"chain.dia", real}, {"dangling.dia", m_dir / "real" / "new.dia"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.through);
        // The first byte comes from the link's name, so each case writes different content and a
        // write that went into the wrong file shows up.
        const Bytes bytes{static_cast<std::uint8_t>(c.through[0]), 1, 2};
        const FileResult r = WriteFileDurably(m_dir / c.through, bytes);
        ASSERT_TRUE(r) << r.error;
        EXPECT_TRUE(fs::is_symlink(m_dir / c.through));
        EXPECT_EQ(ReadAll(c.target), bytes);
    }
    // Two saves went through links to real/show.dia, and its mode of 0600 must survive both.
    EXPECT_EQ(Mode(real), 0600u);
    std::vector<std::string> inReal;
    for (const auto& e : fs::directory_iterator(m_dir / "real"))
        inReal.push_back(e.path().filename().string());
    std::sort(inReal.begin(), inReal.end());
    // Only the two targets may be in real, which shows that no temporary file was left beside
    // them.
    EXPECT_EQ(inReal, (std::vector<std::string>{"new.dia", "show.dia"}));
}

// A link is followed only where the kernel would follow it: in a world-writable sticky folder
// (such as /tmp) only this user's own link or the folder owner's; another user's link there is
// refused and its target left as it was, even for root.
TEST_F(DurableFileTest, LinksOfOtherUsersInASharedStickyFolderAreRefused) {
    // Only root can chown and lchown entries to another user's id.
    if (::geteuid() != 0)
        GTEST_SKIP() << "links of other users can only be made by root";
    constexpr uid_t kOther = 65534;
    const uid_t self = ::geteuid();
    fs::create_directory(m_dir / "real");
    // Only the second row is refused: there the folder is sticky and world-writable, and the link
    // belongs to neither this user nor the folder's owner. Each other row breaks exactly one of
    // these conditions.
    const struct {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    } cases[] = {
        {"own link, sticky folder", 01777, kOther, self, true},
        {"other's link, sticky folder", 01777, self, kOther, false},
        {"other's link, its own sticky folder", 01777, kOther, kOther, true},
        {"other's link, folder not sticky", 0777, self, kOther, true},
        {"other's link, sticky folder not world-writable", 01775, self, kOther, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // n is incremented only after the target's name is formed, so the folder and the target of
        // a case share one number.
        const fs::path folder = m_dir / ("shared" + std::to_string(n));
        const fs::path target = m_dir / "real" / ("target" + std::to_string(n++) + ".dia");
        WriteRaw(target, "old");
        fs::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        const fs::path link = folder / "planted.dia";
        fs::create_symlink(target, link);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);

        fs::path resolved;
        // ResolveDurableTarget must agree with WriteFileDurably on which links are followed.
        EXPECT_EQ(static_cast<bool>(ResolveDurableTarget(link, resolved)), c.followed);
        const FileResult r = WriteFileDurably(link, m_new);
        EXPECT_EQ(static_cast<bool>(r), c.followed) << r.error;
        EXPECT_TRUE(fs::is_symlink(link));
        if (c.followed) {
            EXPECT_EQ(ReadAll(target), m_new);
        } else {
            EXPECT_EQ(ReadAll(target), (Bytes{'o', 'l', 'd'}));
            EXPECT_NE(r.error.find("another user"), std::string::npos) << r.error;
            EXPECT_NE(r.error.find(folder.string()), std::string::npos) << r.error;
            // A refused save must leave the folder holding only the planted link, with no
            // temporary file.
            EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
        }
    }
}

TEST_F(DurableFileTest, LinkLoopAndNonRegularTargetAreRefused) {
    // a.dia and b.dia point at each other, so resolving either one never reaches a file.
    fs::create_symlink("b.dia", m_dir / "a.dia");
    fs::create_symlink("a.dia", m_dir / "b.dia");
    fs::create_directory(m_dir / "folder.dia");
    struct Case {
        const char* name;
        const char* reason;
    };
    const Case cases[] = {{"a.dia", "symbolic links"}, {"folder.dia", "not a regular file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileResult r = WriteFileDurably(m_dir / c.name, m_new);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    }
    EXPECT_TRUE(fs::is_directory(m_dir / "folder.dia"));
    EXPECT_TRUE(fs::is_empty(m_dir / "folder.dia"));
    // The three entries are the two links and the folder, so no temporary file was created.
    EXPECT_EQ(Entries().size(), 3u);
}

TEST_F(DurableFileTest, SaveIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
    const fs::path file = m_dir / "keep.dat";
    WriteRaw(file, "old content");
    ::chmod(file.c_str(), 0666); // the file itself could be written in place
    // With the folder at 0555, an unprivileged user cannot create any new entry in it, although
    // the file itself stays writable.
    ASSERT_EQ(::chmod(m_dir.c_str(), 0555), 0);
    // The lambda's result is the verdict. It is 0 when the save failed with a message naming the
    // temporary file and the folder, 1 when the save went through, and 2 for any other message.
    const int verdict = testsupport::RunUnprivileged([&] {
        const FileResult r = WriteFileDurably(file, m_new);
        if (r)
            return 1;
        return r.error.find("temporary file") != std::string::npos &&
                       r.error.find(m_dir.string()) != std::string::npos
                   ? 0
                   : 2;
    });
    ::chmod(m_dir.c_str(), 0755);
    EXPECT_EQ(verdict, 0);
    EXPECT_EQ(ReadAll(file), Bytes({'o', 'l', 'd', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't'}));
    EXPECT_EQ(Entries(), std::vector<std::string>{"keep.dat"});
}

TEST_F(DurableFileTest, WriteErrorRemovesTheTemporaryFileAndKeepsTheOldOne) {
    const fs::path file = m_dir / "bank.dat";
    WriteRaw(file, "old");
    const Bytes big(64 * 1024, 0x5A);
    // Forking confines the file-size limit and the ignored signal to the child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The disk is "full" after 1000 bytes.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        // 64 KiB is far above the 1000-byte limit, so the write must fail partway through.
        const FileResult r = WriteFileDurably(file, big);
        // _exit ends the child without running the test framework's exit handling. The status is 0
        // only when the save failed with "cannot write".
        _exit(!r && r.error.find("cannot write") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadAll(file), Bytes({'o', 'l', 'd'}));
    EXPECT_EQ(Entries(), std::vector<std::string>{"bank.dat"});
}

TEST_F(DurableFileTest, ReadingRefusesWhatIsNotARegularFileOfSaneSize) {
    ASSERT_EQ(::mkfifo((m_dir / "fifo.dia").c_str(), 0600), 0);
    fs::create_directory(m_dir / "folder.dia");
    {
        // The scope closes the stream before resize_file runs. Growing the empty file to 1001
        // bytes puts it one byte over the limit used below, without writing that data.
        std::ofstream(m_dir / "huge.dat");
        fs::resize_file(m_dir / "huge.dat", 1001); // sparse
    }
    // fits is exactly 1000 bytes and ends in '!', so it sits at the limit, and its last byte shows
    // that nothing was cut.
    std::string fits(999, 'x');
    fits += '!';
    WriteRaw(m_dir / "fits.dia", fits);
    struct Case {
        fs::path path;
        const char* reason; // empty: read
    };
    const Case cases[] = {
        {m_dir / "fifo.dia", "not a regular file"}, // would block a plain open for ever
        {"/dev/zero", "not a regular file"},
        {m_dir / "folder.dia", "is a folder"},
        {m_dir / "huge.dat", "too large"},
        {m_dir / "absent.dia", "no such file"},
        {m_dir / "fits.dia", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // bytes starts non-empty, so a failed read is seen to clear it.
        Bytes bytes{1, 2, 3};
        // The limit is 999 + 1 = 1000, so the 1000 bytes of fits.dia are accepted and the 1001
        // bytes of huge.dat are refused.
        const FileResult r = ReadRegularFile(c.path, 999 + 1, bytes);
        if (*c.reason == 0) {
            ASSERT_TRUE(r) << r.error;
            EXPECT_EQ(bytes.size(), 1000u);
            EXPECT_EQ(bytes.back(), '!');
            continue;
        }
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.path.string()), std::string::npos) << r.error;
        EXPECT_TRUE(bytes.empty());
    }
    Bytes bytes;
    // With a limit of 999, the same 1000-byte file is refused: a file is read only when its size
    // is at most the limit.
    EXPECT_FALSE(ReadRegularFile(m_dir / "fits.dia", 999, bytes));
}

TEST_F(DurableFileTest, ReadingAFileThisUserMayNotReadNamesTheReason) {
    const fs::path file = m_dir / "private.dia";
    WriteRaw(file, "secret");
    ::chmod(file.c_str(), 0);
    if (!testsupport::RunningAsRoot()) {
        ASSERT_EQ(::chown(file.c_str(), geteuid(), getegid()), 0);
    }
    const int verdict = testsupport::RunUnprivileged([&] {
        Bytes bytes;
        const FileResult r = ReadRegularFile(file, 100, bytes);
        // The verdict is 0 only when the read failed and the message says "permission denied".
        return !r && r.error.find("permission denied") != std::string::npos ? 0 : 1;
    });
    EXPECT_EQ(verdict, 0);
}

} // namespace
