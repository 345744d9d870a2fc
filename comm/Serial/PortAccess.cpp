/*
 * Works out what an operator can do about a device node this process cannot open for reading and
 * writing. The device overload checks access with effective ids, gathers the node's group, whether
 * the process holds it, and whether the group database lists the user in it, and hands these facts
 * to the overload that chooses the remedy text.
 */
#include "comm/Serial/PortAccess.h"

#include <algorithm>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kNameBuffer = 16384;
constexpr int kMaxGroups = 1024;

std::string GroupName(gid_t gid) {
    std::vector<char> buffer(kNameBuffer);
    group grp{};
    group* found = nullptr;
    // When the group cannot be looked up, the name stays empty, which leads to the administrator
    // remedy.
    if (getgrgid_r(gid, &grp, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->gr_name;
    return {};
}

bool ProcessHasGroup(gid_t gid) {
    if (getegid() == gid)
        return true;
    std::vector<gid_t> groups(kMaxGroups);
    // getgroups fails with more than kMaxGroups supplementary groups; a result of -1 then counts
    // as not holding the group.
    const int n = getgroups(static_cast<int>(groups.size()), groups.data());
    return n > 0 && std::find(groups.begin(), groups.begin() + n, gid) != groups.begin() + n;
}

bool UserListedInGroup(const std::string& user, gid_t primary, gid_t gid) {
    if (user.empty())
        return false;
    std::vector<gid_t> groups(kMaxGroups);
    int n = static_cast<int>(groups.size());
    // getgrouplist returns -1 when the user has more groups than fit in n; this counts as not
    // listed.
    if (getgrouplist(user.c_str(), primary, groups.data(), &n) < 0)
        return false;
    return std::find(groups.begin(), groups.begin() + n, gid) != groups.begin() + n;
}

} // namespace

std::string PortAccessRemedy(const PortAccessFacts& f) {
    // Both group read and write are needed: mode 0660 passes, 0640 does not.
    const bool groupMayUse = (f.mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    // Joining root's group would be no remedy an operator should be given.
    if (groupMayUse && f.group != 0 && !f.groupName.empty() && !f.inGroupNow) {
        // The database lists the user, but this process lacks the group: its session began before
        // the membership was added.
        if (f.inGroupListed)
            return "this user was added to the group '" + f.groupName +
                   "' after logging in; log out and in again";
        return "ask an administrator to add this user to the group '" + f.groupName +
               "' (for example: sudo usermod -aG " + f.groupName + " " +
               (f.userName.empty() ? "USER" : f.userName) + "), then log in again";
    }
    return "only an administrator can grant access to this port";
}

std::string PortAccessRemedy(const std::string& device) {
    struct stat st {};
    // AT_EACCESS checks with the effective ids, as open does. A missing node and a node already
    // open to this user both yield an empty string.
    if (::stat(device.c_str(), &st) != 0 || faccessat(AT_FDCWD, device.c_str(), R_OK | W_OK, AT_EACCESS) == 0)
        return {};
    PortAccessFacts facts;
    facts.mode = st.st_mode;
    facts.group = st.st_gid;
    facts.groupName = GroupName(st.st_gid);
    facts.inGroupNow = ProcessHasGroup(st.st_gid);
    std::vector<char> buffer(kNameBuffer);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found) {
        facts.userName = found->pw_name;
        facts.inGroupListed = UserListedInGroup(facts.userName, found->pw_gid, st.st_gid);
    }
    return PortAccessRemedy(facts);
}
