/*
 * Checks a path before a command uses it and says in one line what is wrong, or nothing. An output
 * may not exist yet, but once any symbolic link is followed it must name a file in an existing
 * folder the process may write in. An input must be an existing regular file the process may read.
 * RefuseOutput and RefuseInput turn that text into an exit code through CSay.
 */
#include "tools/CPathCheck.h"

#include "model/DurableFile.h"

#include "tools/CSay.h"
#include "tools/ExitCodes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool MayWriteIn(const fs::path& folder) {
    // Creating a file in a folder needs both write and search permission, and AT_EACCESS checks
    // them for the effective user and group.
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

} // namespace

std::string CPathCheck::OutputProblem(const std::string& path) {
    if (path.empty())
        return "no output file named";
    struct stat st {};
    // A missing output is accepted. stat follows links, so a link to a folder is refused as a
    // folder.
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return path + ": is a folder; name a file to write";
        if (!S_ISREG(st.st_mode))
            return path + ": not a regular file";
    }
    // A symbolic link is written through: the file lands in its target's folder.
    fs::path target;
    if (const FileResult resolved = ResolveDurableTarget(path, target); !resolved)
        return resolved.error;
    const std::string name = target.filename().string();
    if (name.empty() || name == "." || name == "..")
        return path + ": not a file name";
    // A bare name such as out.frd has no parent, so its folder is the current one.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (::stat(folder.c_str(), &st) != 0)
        return path + ": the folder " + folder.string() +
               (errno == ENOENT ? " does not exist" : " cannot be reached");
    if (!S_ISDIR(st.st_mode))
        return path + ": " + folder.string() + " is not a folder";
    if (!MayWriteIn(folder))
        return path + ": the folder " + folder.string() + " is not writable";
    return {};
}

std::string CPathCheck::InputProblem(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int err = errno;
        return path + ": " + (err == ENOENT ? std::string("no such file") : std::strerror(err));
    }
    if (S_ISDIR(st.st_mode))
        return path + ": is a folder, not a program file";
    if (!S_ISREG(st.st_mode))
        return path + ": not a regular file";
    if (::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0)
        return path + ": permission denied";
    return {};
}

int CPathCheck::RefuseOutput(const std::string& command, const std::string& path) {
    const std::string problem = OutputProblem(path);
    return problem.empty() ? kExitOk : CSay::Line(command, problem + "; nothing sent", kExitUsage);
}

int CPathCheck::RefuseInput(const std::string& command, const std::string& path) {
    const std::string problem = InputProblem(path);
    return problem.empty() ? kExitOk : CSay::Line(command, problem, kExitRefused);
}
