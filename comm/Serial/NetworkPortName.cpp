#include "comm/Serial/NetworkPortName.h"

#include <array>
#include <charconv>
#include <string_view>

namespace {

struct SchemeEntry {
    std::string_view scheme;
    NetworkPortName::Kind kind;
};
// Matched exactly and case-sensitively against the text before "://".
constexpr std::array<SchemeEntry, 4> kSchemes{{
    {"tcp", NetworkPortName::Kind::Tcp},
    {"rfc2217", NetworkPortName::Kind::Rfc2217},
    {"tls", NetworkPortName::Kind::Tls},
    {"rfc2217+tls", NetworkPortName::Kind::Rfc2217Tls},
}};

constexpr std::string_view kSeparator = "://";
constexpr int kHighestPort = 65535;

bool Fail(std::string* why, std::string text) {
    // why may be null, as it is when only the outcome matters.
    if (why)
        *why = std::move(text);
    return false;
}

// Host names and addresses only: the name goes into a gensio stack, where ',', '(' and ')'
// would start another layer or option.
bool IsHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '.' || c == '-' || c == '_' || c == ':';
}

bool ParseHostPort(std::string_view text, NetworkPortName& out, std::string* why) {
    std::string_view host;
    std::string_view port;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        // For "[::1]:3001", close is 4 and text[5] is ':', giving host "::1" and port "3001";
        // "[::1]" or "[::1]3001" is refused.
        if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return Fail(why, "an IPv6 address is written [ADDRESS]:PORT");
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        // The last colon separates the port, so any colon left in the host means an unbracketed
        // IPv6 address.
        const auto colon = text.rfind(':');
        if (colon == std::string_view::npos)
            return Fail(why, "the port number is missing (HOST:PORT)");
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (host.find(':') != std::string_view::npos)
            return Fail(why, "an IPv6 address is written [ADDRESS]:PORT");
    }
    if (host.empty())
        return Fail(why, "the host is missing (HOST:PORT)");
    for (const char c : host) {
        if (!IsHostCharacter(c))
            return Fail(why, "the host name holds a character a host name cannot have");
    }
    int number = 0;
    // from_chars rejects a leading '+' and overflow; "80x" fails the end check, "-5" and "0" the
    // range check, and an empty port is refused before its result counts.
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (port.empty() || ec != std::errc{} || end != port.data() + port.size() || number < 1 ||
        number > kHighestPort)
        return Fail(why, "the port number must be 1 to 65535");
    out.host = std::string(host);
    out.port = number;
    return true;
}

bool ParseOptions(std::string_view text, NetworkPortName& out, std::string* why) {
    while (!text.empty()) {
        const auto amp = text.find('&');
        const std::string_view option = text.substr(0, amp);
        // With no '&' left this is the last option; a trailing '&' leaves nothing, so the loop
        // ends.
        text = amp == std::string_view::npos ? std::string_view{} : text.substr(amp + 1);
        const auto eq = option.find('=');
        const std::string_view key = option.substr(0, eq);
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view{} : option.substr(eq + 1);
        // Checked inside the loop, so a non-TLS port fails on its first option, while an empty
        // query passes for every kind.
        if (!out.IsTls())
            return Fail(why, "options after '?' are for tls:// and rfc2217+tls:// ports");
        // An empty ca value falls through to the unknown-option error. A repeated ca keeps the
        // last file.
        if (key == "ca" && !value.empty()) {
            // Given to the TLS layer as an option value, where these would end it.
            if (value.find_first_of(",()\"") != std::string_view::npos)
                return Fail(why, "the certificate file name must not hold ',', '(', ')' or '\"'");
            out.caFile = std::string(value);
        } else if (key == "verify" && value == "off") {
            out.unverified = true;
        } else {
            return Fail(why, "unknown option '" + std::string(option) +
                                 "' (ca=FILE or verify=off)");
        }
    }
    // Checked after every option is read, so the order of the two options does not matter.
    if (out.unverified && !out.caFile.empty())
        return Fail(why, "ca=FILE and verify=off exclude each other");
    return true;
}

} // namespace

bool IsNetworkPortName(const std::string& name) {
    const auto sep = name.find(kSeparator);
    return sep != std::string::npos && sep > 0 && name.find('/') == sep + 1;
}

std::optional<NetworkPortName> ParseNetworkPortName(const std::string& name, std::string* why) {
    const auto sep = name.find(kSeparator);
    if (sep == std::string::npos) {
        Fail(why, "not a network port (tcp://HOST:PORT)");
        return std::nullopt;
    }
    const std::string_view scheme = std::string_view(name).substr(0, sep);
    NetworkPortName out;
    bool known = false;
    for (const auto& entry : kSchemes) {
        if (entry.scheme == scheme) {
            out.kind = entry.kind;
            known = true;
        }
    }
    if (!known) {
        Fail(why, "unknown kind '" + std::string(scheme) +
                      "' (tcp, rfc2217, tls or rfc2217+tls)");
        return std::nullopt;
    }
    std::string_view rest = std::string_view(name).substr(sep + kSeparator.size());
    const auto query = rest.find('?');
    const std::string_view options =
        query == std::string_view::npos ? std::string_view{} : rest.substr(query + 1);
    rest = rest.substr(0, query);
    // Host and port are stored before the options are checked; on failure *why holds the reason
    // from whichever step failed.
    if (!ParseHostPort(rest, out, why) || !ParseOptions(options, out, why))
        return std::nullopt;
    return out;
}

std::string NetworkPortLabel(const std::string& name) {
    const auto parsed = ParseNetworkPortName(name, nullptr);
    // A name that does not parse is shown unchanged.
    if (parsed && parsed->unverified)
        return name + " (unverified)";
    return name;
}

std::string NetworkPortHost(const std::string& name) {
    if (!IsNetworkPortName(name))
        return {};
    const auto parsed = ParseNetworkPortName(name, nullptr);
    if (!parsed)
        return {};
    const bool v6 = parsed->host.find(':') != std::string::npos;
    return (v6 ? "[" + parsed->host + "]" : parsed->host) + ":" + std::to_string(parsed->port);
}
