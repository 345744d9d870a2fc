#pragma once

#include <cstdint>
#include <span>
#include <string>

// Which received frame answers which request, and how to name both to the operator. Only the
// answer a request asks for may take it off the queue: anything else (a refusal, a short or
// malformed reply, a reply of another kind) leaves the request waiting and costs it a retry.
class CReplyMatch {
public:
    using Bytes = std::span<const std::uint8_t>;

    // Whether reply (a complete, checked frame) answers request.
    static bool Answers(Bytes request, Bytes reply);
    static bool IsRefusal(Bytes reply);
    // What came back, in words: "'U' (not accepted)", "'W' (meter levels) with 11 bytes", ...
    static std::string DescribeReply(Bytes reply);
    // What a request asked for: "store output 3 into slot 2", "edit input A, EQ band 2", ...
    static std::string DescribeRequest(Bytes request);
};
