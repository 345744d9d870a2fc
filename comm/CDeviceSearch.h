#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class CCommand;

// What one search tick did.
struct SearchTickResult {
    bool progress = false; // a probe went out: the progress bar shows progressStep (its ID)
    int progressStep = 0;
    bool ended = false; // the probe of the last ID was given up: the search is over
    // With ended: the line echoes what is sent (a probe's echo was followed by the echo of a
    // request no processor answers with itself), so no answer can be trusted.
    bool echo = false;
};

// The device search: one probe per ID, a 30 ms tick, four ticks for an answer. The caller opens
// the port, registers its search window (the answer of ID 250 ends the search there) and calls
// Finish at the end. Between ticks it watches for damaged replies and repeated answers, which
// betray two processors with one ID.
//
// In Fast pacing the caller polls instead (Poll, every kFastPollMs): the next probe follows an
// answer after a short gap, and an ID that stays silent is given up kFastWaitMs after its probe
// was written, the time a probe and its answer take on a 9600 baud line plus a margin.
class CDeviceSearch {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int kPeriodMs = 30;
    static constexpr int kMaxRetries = 3; // the fourth silent tick drops the probe

    // A byte on the line is 10 bits (start, 8 data, stop): 1.04 ms at 9600 baud. A probe and its
    // answer are each three 0xFF bytes and a 10-byte frame: 26 bytes, 27.1 ms on the wire.
    static constexpr int kLineBaud = 9600;
    static constexpr int kRoundTripBytes = 2 * (3 + 10);
    static constexpr int kRoundTripMs = (kRoundTripBytes * 10 * 1000 + kLineBaud - 1) / kLineBaud;
    // The processor's turn from listening to answering, a USB adapter's latency timer at 1 ms
    // and the scheduling of a busy PC. An answer already arriving at the deadline gets one more
    // wait, so an adapter left at its 16 ms default still delivers in time.
    static constexpr int kFastMarginMs = 12;
    static constexpr int kFastWaitMs = kRoundTripMs + kFastMarginMs; // 40 ms
    // An answer that may be its probe's echo is followed by a meter request to that ID: three
    // 0xFF and 15 bytes out, three 0xFF and 21 bytes back.
    static constexpr int kCheckRoundTripBytes = (3 + 15) + (3 + 21);
    static constexpr int kFastCheckWaitMs =
        (kCheckRoundTripBytes * 10 * 1000 + kLineBaud - 1) / kLineBaud + kFastMarginMs;
    static constexpr int kFastPollMs = 5;
    static constexpr int kFastGapMs = 5; // after an answer, before the next probe
    static constexpr std::uint8_t kFirstId = 1;
    static constexpr std::uint8_t kLastId = 250;

    // Empties the table of found IDs and queues a probe for each ID from..to (ascending).
    static void Begin(CCommand& command, std::uint8_t from = kFirstId, std::uint8_t to = kLastId);
    static SearchTickResult Tick(CCommand& command, std::uint8_t lastId = kLastId);
    // Fast pacing's tick, polled every kFastPollMs with the time now.
    static SearchTickResult Poll(CCommand& command, std::uint8_t lastId, Clock::time_point now);
    // True once every probe has been answered or dropped (the answer of the last probe ends a
    // search that stops below ID 250, which sends no end message).
    static bool IsDone(const CCommand& command);
    // Closes the port, unregisters the search window and picks the first found ID as the
    // current one (0 when none answered). Returns the IDs found, ascending.
    static std::vector<std::uint8_t> Finish(CCommand& command);
    // The non-zero entries of the table of found IDs, in table order.
    static std::vector<std::uint8_t> FoundIds();
    // Replies of the last search that answered no probe, each with the probe it met:
    // "ID 3: 'T' (accepted)". An echoing line ends the search with the echo as its only entry.
    static std::vector<std::string> WrongReplies();
    // IDs of the last search whose probe drew a damaged reply or more than one answer: two
    // processors that share an ID answer at once and their replies collide. Ascending; such an
    // ID may be missing from FoundIds.
    static std::vector<std::uint8_t> PossibleDuplicates();
};
