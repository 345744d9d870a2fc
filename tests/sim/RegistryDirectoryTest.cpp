/*
 * Tests how RegistryDirectory picks its folder and which folders it rejects. Location uses
 * DSPSIM_REGISTRY_DIR when it is set and non-empty. Otherwise it uses a dspsim folder under
 * XDG_RUNTIME_DIR when that folder exists, and otherwise /tmp/dspsim- plus the user id. IsTrusted
 * and Prepare reject a symbolic link, a plain file and a missing path, each with a reason.
 */
#include "sim/RegistryDirectory.h"

#include "SimClient.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using dspsim::RegistryDirectory;

namespace {

// Sets or clears an environment variable for one test and puts it back afterwards.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : m_name(name) {
        // The old value is saved before the change; a null value unsets the variable.
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // Restores the saved value, or unsets the variable if there was none. In the loop xdg is
    // destroyed first, so it is restored before registry.
    ~EnvVar() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }

private:
    const char* m_name;
    // Empty when the variable was unset at construction.
    std::optional<std::string> m_old;
};

TEST(RegistryDirectoryTest, ChoosesItsLocation) {
    simtest::TempDir dir;
    const std::string runtime = dir.Path().string();
    const std::string missing = (dir.Path() / "none").string();
    const std::string tmp = "/tmp/dspsim-" + std::to_string(::getuid());
    struct Case {
        const char* registry;
        const char* xdg;
        std::string expected;
    };
    // An empty DSPSIM_REGISTRY_DIR counts as unset, and an XDG_RUNTIME_DIR that does not exist
    // falls through to the /tmp folder.
    const std::vector<Case> cases = {
        {"/some/where", runtime.c_str(), "/some/where"},
        {nullptr, runtime.c_str(), runtime + "/dspsim"},
        {"", runtime.c_str(), runtime + "/dspsim"},
        {nullptr, missing.c_str(), tmp},
        {nullptr, nullptr, tmp},
    };
    for (const auto& c : cases) {
        EnvVar registry("DSPSIM_REGISTRY_DIR", c.registry);
        EnvVar xdg("XDG_RUNTIME_DIR", c.xdg);
        EXPECT_EQ(RegistryDirectory::Location(), c.expected);
    }
}

TEST(RegistryDirectoryTest, RefusesFoldersItCannotTrust) {
    simtest::TempDir dir;
    const auto real = dir.Path() / "real";
    const auto link = dir.Path() / "link";
    const auto file = dir.Path() / "file";
    const auto foreign = dir.Path() / "foreign";
    ASSERT_EQ(::mkdir(real.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(foreign.c_str(), 0700), 0);
    std::filesystem::create_directory_symlink(real, link);
    std::ofstream(file) << "x";
    // Handing the folder to another uid needs privilege; when chown fails, the foreign-owner check
    // below is skipped.
    const bool canChown = ::chown(foreign.c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)) == 0;

    std::string why;
    EXPECT_TRUE(RegistryDirectory::IsTrusted(real, why)) << why;
    for (const auto& bad : {link, file, dir.Path() / "missing"}) {
        why.clear();
        EXPECT_FALSE(RegistryDirectory::IsTrusted(bad, why)) << bad;
        EXPECT_FALSE(why.empty());
    }
    if (canChown) {
        EXPECT_FALSE(RegistryDirectory::IsTrusted(foreign, why));
        EXPECT_NE(why.find("another user"), std::string::npos);
    }

    // Prepare is given the link as its location, and must fail naming the symbolic link as the
    // reason.
    EnvVar registry("DSPSIM_REGISTRY_DIR", link.c_str());
    EXPECT_FALSE(RegistryDirectory::Prepare(why));
    EXPECT_NE(why.find("symbolic link"), std::string::npos);
}

} // namespace
