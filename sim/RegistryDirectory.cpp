/*
 * Chooses the registry folder from the environment, creates it and checks it before use. Prepare
 * calls Location, then mkdir, then IsTrusted, and reports the first failure in why.
 */
#include "sim/RegistryDirectory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace dspsim {

std::filesystem::path RegistryDirectory::Location() {
    // An empty variable counts as unset.
    if (const char* dir = std::getenv("DSPSIM_REGISTRY_DIR"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime != nullptr && *runtime != '\0') {
        struct stat st {};
        if (::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) {
            return std::filesystem::path(runtime) / "dspsim";
        }
    }
    return "/tmp/dspsim-" + std::to_string(::getuid());
}

bool RegistryDirectory::IsTrusted(const std::filesystem::path& dir, std::string& why) {
    struct stat st {};
    // lstat is used rather than stat, so a symbolic link is seen as a link and not as its target.
    if (::lstat(dir.c_str(), &st) != 0) {
        why = dir.string() + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        why = dir.string() + " is a symbolic link";
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        why = dir.string() + " is not a directory";
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        why = dir.string() + " is owned by another user (uid " + std::to_string(st.st_uid) + ")";
        return false;
    }
    return true;
}

std::optional<std::filesystem::path> RegistryDirectory::Prepare(std::string& why) {
    const std::filesystem::path dir = Location();
    // EEXIST is accepted so that a folder left by an earlier run is reused. Since mkdir did not
    // create it, its type and owner are still checked below.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        why = "cannot create " + dir.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (!IsTrusted(dir, why)) {
        return std::nullopt;
    }
    return dir;
}

} // namespace dspsim
