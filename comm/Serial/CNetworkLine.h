#pragma once

#include "comm/Serial/NetworkPortName.h"
#include "comm/Serial/SerialErrors.h"

#include <memory>
#include <string>

// A serial line reached over the network (raw TCP, RFC 2217, either inside TLS), on libgensio.
// It hands the serial layer the local end of a socket pair: the serial layer reads, writes,
// polls and sees a hang-up on it exactly as on a terminal, while a thread of this class moves
// the bytes to and from the connection. A lost connection shuts the local end, which reads as
// a hang-up.
class CNetworkLine {
public:
    CNetworkLine();
    ~CNetworkLine();
    CNetworkLine(const CNetworkLine&) = delete;
    CNetworkLine& operator=(const CNetworkLine&) = delete;

    // Connects (bounded wait) and returns the local end in localFd. TLS: the certificate must
    // check against the trust store (or name.caFile) and name the host, unless name.unverified.
    LONG Open(const NetworkPortName& name, int& localFd, std::string& why);
    // RFC 2217 ports: sets the remote line; other ports: the server's settings stand.
    LONG SetLine(int baud, int dataBits, int parity, int stopBits, std::string& why);
    // RFC 2217 ports: no flow control, DTR and RTS off.
    LONG SetNoHandshake(std::string& why);
    // Ends the connection and the thread; the local end stays the caller's to close.
    void Close();
    bool IsOpen() const;
    // Why the connection ended, once it has (empty while it lasts).
    std::string LostReason() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};
