/*
 * Checks when a port access remedy is produced and that each remedy is shown once across starts,
 * by recording it in a state file. Each CPortAccessNotice is built afresh to stand for a new
 * start. The state lives in a temporary directory made in SetUp and removed in TearDown.
 */
#include "UnprivilegedChild.h"

#include "dialogs/CPortAccessNotice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class PortAccessNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/dspnoticeXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_Dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_Dir); }
    fs::path m_Dir;
};

TEST_F(PortAccessNoticeTest, SaysEachRemedyOnceAcrossStarts) {
    const fs::path state = m_Dir / "state" / "dspconsole" / "port-access-notice";
    EXPECT_EQ(CPortAccessNotice(state).TakeNotice("join dialout"), "join dialout");
    EXPECT_EQ(CPortAccessNotice(state).TakeNotice("join dialout"), "") << "second start";
    EXPECT_EQ(CPortAccessNotice(state).TakeNotice(""), "");
    EXPECT_EQ(CPortAccessNotice(state).TakeNotice("log in again"), "log in again");
    // The state file's .tmp sibling must not be left behind after the writes.
    EXPECT_FALSE(fs::exists(state.string() + ".tmp"));
}

TEST_F(PortAccessNoticeTest, UnrecordableStateStillShowsTheRemedy) {
    std::ofstream(m_Dir / "file") << "x";
    // No directory can be made below a regular file, so the state cannot be recorded and the
    // remedy comes back every time.
    const fs::path state = m_Dir / "file" / "dspconsole" / "notice"; // under a plain file
    EXPECT_EQ(CPortAccessNotice(state).TakeNotice("join dialout"), "join dialout");
    EXPECT_EQ(CPortAccessNotice(state).TakeNotice("join dialout"), "join dialout");
}

TEST_F(PortAccessNoticeTest, RemedyOnlyWhenNoListedPortMayBeOpened) {
    const fs::path node = m_Dir / "ttyFAKE0";
    std::ofstream(node) << "";
    ::chmod(node.c_str(), 0660); // owner root, group root when run as root
    ::chmod(m_Dir.c_str(), 0777);
    CPortEntry locked;
    locked.m_strDevicePath = node.string();
    locked.m_bMayOpen = false;
    CPortEntry open = locked;
    open.m_bMayOpen = true;
    EXPECT_EQ(CPortAccessNotice::Remedy({}), "");
    // No ports, or any port marked as openable, gives no remedy.
    EXPECT_EQ(CPortAccessNotice::Remedy({locked, open}), "");
    if (!testsupport::RunningAsRoot())
        GTEST_SKIP() << "needs root to drop to an unprivileged user";
    const fs::path state = m_Dir / "state";
    // The lambda runs as an unprivileged user, and its return code names the first check that
    // failed: 1 for no remedy, 2 when the first notice differs, 3 when the second notice is not
    // empty.
    const int verdict = testsupport::RunUnprivileged([&] {
        const std::string remedy = CPortAccessNotice::Remedy({locked});
        if (remedy.empty())
            return 1;
        if (CPortAccessNotice(state).TakeNotice({locked}) != remedy)
            return 2;
        return CPortAccessNotice(state).TakeNotice({locked}).empty() ? 0 : 3;
    });
    EXPECT_EQ(verdict, 0);
}

} // namespace
