#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Which received frame answers which request, and how to name both to the operator. Only the
// answer a request asks for, from the device it was sent to, may take it off the queue: anything
// else (a refusal, a short or malformed reply, a reply of another kind, a reply from another
// processor on the line) leaves the request waiting and costs it a retry.
class CReplyMatch {
public:
    using Bytes = std::span<const std::uint8_t>;

    // Whether reply (a complete, checked frame) answers request.
    static bool Answers(Bytes request, Bytes reply);
    // Whether reply is the refusal ('U') of the device request was sent to.
    static bool IsRefusal(Bytes request, Bytes reply);
    // The device a reply like this one to request comes from: the one request was sent to. An
    // ID change is answered 't' under the new ID; other replies to it may come under either.
    static std::uint8_t AskedDevice(Bytes request, Bytes reply);
    // Whether reply comes from another device than AskedDevice.
    static bool IsFromOtherDevice(Bytes request, Bytes reply);
    // Whether the proper answer to request can be request itself, byte for byte (a search
    // probe): such a frame coming straight back does not tell an echoing line from a processor.
    static bool CanBeAnsweredByItself(Bytes request) { return Answers(request, request); }
    // The ID a search answer names, when it comes from that ID.
    static std::optional<std::uint8_t> SearchAnswerId(Bytes reply);
    // What came back, in words: "'U' (not accepted)", "'W' (meter levels) with 11 bytes", ...
    // Given the request, a reply from another device says which one it came from.
    static std::string DescribeReply(Bytes reply, Bytes request = {});
    // What a request asked for: "store output 3 into slot 2", "edit input A, EQ band 2", ...
    static std::string DescribeRequest(Bytes request);
};
