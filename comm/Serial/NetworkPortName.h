#pragma once

#include <optional>
#include <string>

// A line reached over the network, written as a port name:
//   tcp://HOST:PORT            raw bytes; the server sets the line
//   rfc2217://HOST:PORT        Telnet with serial control; we set 9600 8N1 remotely
//   tls://HOST:PORT            tcp:// inside TLS
//   rfc2217+tls://HOST:PORT    rfc2217:// inside TLS
// TLS ports take options after '?': ca=FILE (trust this certificate file instead of the
// system's store) and verify=off (no certificate check for this port; shown as unverified).
// An IPv6 address is written in brackets: tcp://[::1]:3001.
struct NetworkPortName {
    enum class Kind { Tcp, Rfc2217, Tls, Rfc2217Tls };
    Kind kind = Kind::Tcp;
    std::string host;
    int port = 0;
    std::string caFile;
    bool unverified = false;

    bool IsTls() const { return kind == Kind::Tls || kind == Kind::Rfc2217Tls; }
    bool IsRfc2217() const { return kind == Kind::Rfc2217 || kind == Kind::Rfc2217Tls; }
};

// True for every name written as SCHEME://…, well formed or not: such a name is never a
// device path, and a malformed one must be refused with a reason rather than opened as a file.
bool IsNetworkPortName(const std::string& name);

// The parsed name, or nothing with the reason in *why.
std::optional<NetworkPortName> ParseNetworkPortName(const std::string& name, std::string* why);

// How the port is shown to the operator: the name itself, marked when it is not verified.
std::string NetworkPortLabel(const std::string& name);

// "HOST:PORT" of a network port name; empty for a local port.
std::string NetworkPortHost(const std::string& name);
