#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace dspsim {

// The folder where running simulators announce their ports to the console's port list.
class RegistryDirectory {
public:
    // $DSPSIM_REGISTRY_DIR if set; else $XDG_RUNTIME_DIR/dspsim when that is a directory;
    // else /tmp/dspsim-<uid>.
    static std::filesystem::path Location();

    // Creates the folder (mode 0700) if needed and checks that it is a real directory owned
    // by this user. Returns its path, or nothing with the reason in why.
    static std::optional<std::filesystem::path> Prepare(std::string& why);

    // The same checks on a given path, without creating anything.
    static bool IsTrusted(const std::filesystem::path& dir, std::string& why);
};

} // namespace dspsim
