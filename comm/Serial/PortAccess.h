#pragma once

#include <string>
#include <sys/types.h>

// What an operator can do about a port this user may not open. Empty when the user may open
// it (or it does not exist); otherwise the remedy: join the group that really has read-write
// access to the node, log in again after having joined, or ask an administrator.
std::string PortAccessRemedy(const std::string& device);

// The facts the remedy is chosen from, gathered by PortAccessRemedy.
struct PortAccessFacts {
    mode_t mode = 0;
    gid_t group = 0;
    std::string groupName;       // empty when the group has no name
    bool inGroupNow = false;     // this process has the group
    bool inGroupListed = false;  // the group database lists the user as a member
    std::string userName;
};
std::string PortAccessRemedy(const PortAccessFacts& facts);
