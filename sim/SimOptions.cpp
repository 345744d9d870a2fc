/*
 * Turns dspsim's command-line words into a SimOptions value and supplies the help text. Parse
 * walks the arguments once. A word of the form --name=value is split; otherwise the next argument
 * is taken as the value. Each value then goes to a small validator: ParseNumber for bounded
 * integers, ParseIds for comma lists of distinct device IDs, and ParseAlteredByte for the
 * CH:BYTE[:TIMES][@ID] form. The first bad argument stops the walk with a one-line reason in
 * error, and a repeated option overwrites the earlier one. --twin IDs are checked against --ids
 * only after every argument is read, so the two may come in either order.
 */
#include "sim/SimOptions.h"

#include "sim/Protocol.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace dspsim {
namespace {

// Upper bound shared by the count options and by TIMES in --alter-write; since 1e9 is below 2^32,
// the later cast to std::size_t keeps the value even where size_t is 32 bits.
constexpr std::uint64_t kMaxCount = 1'000'000'000;
// Longer than any console waits: beyond it a late reply teaches nothing new.
constexpr std::uint64_t kMaxReplyDelayMs = 10'000;

// Accepts only a whole string of decimal digits within [min, max]. std::from_chars for an unsigned
// type rejects a leading sign or space, ptr != end rejects trailing text such as "12x", and a
// value too large for uint64 reports an error code. For example "007" with min 1 gives 7, while
// "", "0" (with min 1) and "5 " give nothing.
std::optional<std::uint64_t> ParseNumber(const std::string& text, std::uint64_t min,
                                         std::uint64_t max) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

// Splits on commas and parses each piece as a device ID, keeping the order as written. An empty
// piece, as in "1,,2" or a trailing comma, fails ParseNumber, and a repeated ID fails the
// duplicate search, so "1,3,1" is refused as a whole.
std::optional<std::vector<std::uint8_t>> ParseIds(const std::string& text) {
    std::vector<std::uint8_t> ids;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // On the last piece comma is npos; npos - start is still huge, so substr takes the rest of
        // the string.
        const auto id = ParseNumber(text.substr(start, comma - start), proto::kMinDeviceId,
                                    proto::kMaxDeviceId);
        if (!id || std::find(ids.begin(), ids.end(), *id) != ids.end()) {
            return std::nullopt;
        }
        ids.push_back(static_cast<std::uint8_t>(*id));
        if (comma == std::string::npos) {
            return ids;
        }
        start = comma + 1;
    }
}

// Parses CH:BYTE[:TIMES][@ID]. The @ID suffix is cut off first, so the colon split sees only
// CH:BYTE or CH:BYTE:TIMES. For "5:10:3@7" this gives channel 5, offset 10, times 3 and id 7;
// "2:4" gives times 1 and no id.
std::optional<AlteredByte> ParseAlteredByte(std::string text) {
    std::optional<std::uint8_t> id;
    // find takes the first '@', so any second '@' stays in the ID text and fails its parse.
    if (const std::size_t at = text.find('@'); at != std::string::npos) {
        const auto n = ParseNumber(text.substr(at + 1), 1, 250);
        if (!n) {
            return std::nullopt;
        }
        id = static_cast<std::uint8_t>(*n);
        text.resize(at);
    }
    // Text with no colon, including empty text, gives a single part and is refused by the size
    // check below.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon - start));
        if (colon == std::string::npos) {
            break;
        }
        start = colon + 1;
    }
    // Four or more parts, as in "1:2:3:4", are refused too.
    if (parts.size() < 2 || parts.size() > 3) {
        return std::nullopt;
    }
    const auto channel = ParseNumber(parts[0], 0, proto::kChannelCount - 1);
    if (!channel) {
        return std::nullopt;
    }
    // The byte range depends on the channel: channels below proto::kInputCount use the input
    // record length, all later ones the output record length.
    const std::size_t length = *channel < proto::kInputCount ? proto::kInputRecordLength
                                                             : proto::kOutputRecordLength;
    // The offset must fall inside that record, from 0 to length - 1.
    const auto offset = ParseNumber(parts[1], 0, length - 1);
    // TIMES defaults to one altered write when the third part is absent; an explicit 0 is refused
    // by the lower bound.
    const auto times = parts.size() == 3 ? ParseNumber(parts[2], 1, kMaxCount)
                                         : std::optional<std::uint64_t>(1);
    if (!offset || !times) {
        return std::nullopt;
    }
    return AlteredByte{static_cast<std::size_t>(*channel), static_cast<std::size_t>(*offset),
                       static_cast<std::size_t>(*times), id};
}

} // namespace

// Returns the fixed help text shown for --help; it does not depend on any parsed option.
std::string SimOptions::Usage() {
    return "usage: dspsim [options]\n"
           "  --ids LIST             device IDs to serve, e.g. 1,3,7 (1..250, default 1)\n"
           "  --twin LIST            serve these IDs (from --ids) twice: two units whose\n"
           "                         replies overlap on the line, as processors set to\n"
           "                         the same ID would\n"
           "  --state FILE           keep the units' memory in FILE across restarts; a unit\n"
           "                         whose ID was changed over the line keeps its new ID\n"
           "                         there, and --ids picks it by the ID it started with\n"
           "                         (a line on standard error names the IDs served then)\n"
           "  --baud                 pace replies as a 9600 baud line would\n"
           "  --log FILE             write every frame in and out to FILE, one line each,\n"
           "                         as the console's traffic monitor saves them\n"
           "  --drop-every N         do not send every Nth reply\n"
           "  --bad-checksum-every N send every Nth reply with a wrong checksum\n"
           "  --noise                send stray bytes before every reply\n"
           "  --split N              send replies in pieces of N bytes\n"
           "  --u-every N            answer every Nth edit or store 'U' and ignore it\n"
           "  --u-all                answer every request 'U', reads and probes too\n"
           "  --stray-t N            answer every Nth request with a 't' (ID changed)\n"
           "                         naming an ID that was not asked for\n"
           "  --wrong-reply N        answer every Nth request with a well-formed reply of\n"
           "                         the wrong kind ('T' to a read, meters to a write)\n"
           "  --short-reply KIND     send every reply of KIND too short to use: W (11\n"
           "                         levels), s or t (no ID), u (49 bytes), S (a program\n"
           "                         name for slot 31)\n"
           "  --echo                 send every byte from the console straight back, as a\n"
           "                         loopback or a half-duplex adapter without echo\n"
           "                         suppression does (the units still answer)\n"
           "  --reply-delay MS       start every reply MS milliseconds (0..10000) after\n"
           "                         its request, as a processor that answers late\n"
           "  --hangup-after N       close the line after N requests\n"
           "  --alter-write CH:BYTE[:TIMES][@ID]\n"
           "                         store record byte BYTE of channel CH (0..3 inputs A..D,\n"
           "                         4..11 outputs 1..8) one higher when an edit or store\n"
           "                         writes it; the first TIMES such writes (default 1);\n"
           "                         with @ID only in the unit that answers to ID\n"
           "  --seed N               seed for meters and noise (repeatable runs)\n"
           "  --help                 show this text\n";
}

// Each pass of the loop handles one option. The value lambda may advance i past the argument it
// consumes, so a value is never read again as an option name, even one that starts with "--".
std::optional<SimOptions> SimOptions::Parse(const std::vector<std::string>& args,
                                            std::string& error) {
    SimOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only words that start with "--" are split, at the first '=', so "--seed=5" becomes name
        // --seed with inline value 5. "-h" and bare words keep their full text.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        // Prefers the inline value; otherwise takes the next argument and steps i past it, and
        // returns nothing at the end of the list so the caller reports the missing value.
        const auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) {
                return inlineValue;
            }
            if (i + 1 < args.size()) {
                return args[++i];
            }
            return std::nullopt;
        };
        // Switches refuse an inline value such as "--baud=1" and never consume the following
        // argument.
        const auto flag = [&]() {
            if (inlineValue) {
                error = name + " takes no value";
                return false;
            }
            return true;
        };
        // Shared by every "every N" and count option: 1 to kMaxCount, so 0 cannot be given and off
        // is only the default.
        const auto count = [&](std::size_t& target) {
            const auto text = value();
            const auto n = text ? ParseNumber(*text, 1, kMaxCount) : std::nullopt;
            if (!n) {
                error = name + " needs a whole number from 1 to " + std::to_string(kMaxCount);
                return false;
            }
            target = static_cast<std::size_t>(*n);
            return true;
        };
        // A missing value or an empty one, as in "--log=", is refused.
        const auto text = [&](std::string& target) {
            const auto v = value();
            if (!v || v->empty()) {
                error = name + " needs a file name";
                return false;
            }
            target = *v;
            return true;
        };

        bool ok = true;
        if (name == "--ids") {
            const auto v = value();
            const auto ids = v ? ParseIds(*v) : std::nullopt;
            if (!ids) {
                error = "--ids needs distinct IDs from 1 to 250, separated by commas";
                ok = false;
            } else {
                options.ids = *ids;
                options.idsGiven = true;
            }
        } else if (name == "--twin") {
            const auto v = value();
            const auto ids = v ? ParseIds(*v) : std::nullopt;
            if (!ids) {
                error = "--twin needs distinct IDs from 1 to 250, separated by commas";
                ok = false;
            } else {
                options.twins = *ids;
            }
        } else if (name == "--state") {
            ok = text(options.stateFile);
        } else if (name == "--log") {
            ok = text(options.logFile);
        } else if (name == "--baud") {
            // The field is set even when flag() fails, but ok is then false and Parse returns
            // nothing, so the half-set options never reach the caller.
            ok = flag();
            options.paceAtLineSpeed = true;
        } else if (name == "--u-all") {
            ok = flag();
            options.faults.refuseAll = true;
        } else if (name == "--echo") {
            ok = flag();
            options.faults.echo = true;
        } else if (name == "--stray-t") {
            ok = count(options.faults.strayTEvery);
        } else if (name == "--wrong-reply") {
            ok = count(options.faults.wrongReplyEvery);
        } else if (name == "--short-reply") {
            const auto v = value();
            // Exactly one character from W, s, t, u, S is accepted; it is stored as that byte and
            // later compared with reply codes.
            if (!v || v->size() != 1 || std::string("WstuS").find((*v)[0]) == std::string::npos) {
                error = "--short-reply needs one of W, s, t, u, S";
                ok = false;
            } else {
                options.faults.shortReply = static_cast<std::uint8_t>((*v)[0]);
            }
        } else if (name == "--noise") {
            ok = flag();
            options.faults.noise = true;
        } else if (name == "--help" || name == "-h") {
            ok = flag();
            options.help = true;
        } else if (name == "--drop-every") {
            ok = count(options.faults.dropEvery);
        } else if (name == "--bad-checksum-every") {
            ok = count(options.faults.badChecksumEvery);
        } else if (name == "--split") {
            ok = count(options.faults.splitBytes);
        } else if (name == "--u-every") {
            ok = count(options.faults.refuseEvery);
        } else if (name == "--hangup-after") {
            ok = count(options.faults.hangupAfter);
        } else if (name == "--reply-delay") {
            const auto v = value();
            // Unlike the count options, 0 is allowed here and means no added delay.
            const auto ms = v ? ParseNumber(*v, 0, kMaxReplyDelayMs) : std::nullopt;
            if (!ms) {
                error = "--reply-delay needs milliseconds from 0 to " +
                        std::to_string(kMaxReplyDelayMs);
                ok = false;
            } else {
                options.faults.replyDelay = std::chrono::milliseconds(*ms);
            }
        } else if (name == "--alter-write") {
            const auto v = value();
            const auto altered = v ? ParseAlteredByte(*v) : std::nullopt;
            if (!altered) {
                error = "--alter-write needs CH:BYTE[:TIMES][@ID]: a channel 0..11, a byte of "
                        "its record (0..49 for inputs, 0..61 for outputs), a count from 1 and a "
                        "device ID 1..250";
                ok = false;
            } else {
                options.faults.alterWrite = *altered;
            }
        } else if (name == "--seed") {
            const auto v = value();
            // The seed takes the full 32-bit range, 0 included; without --seed the optional stays
            // empty.
            const auto n =
                v ? ParseNumber(*v, 0, std::numeric_limits<std::uint32_t>::max()) : std::nullopt;
            if (!n) {
                error = "--seed needs a whole number";
                ok = false;
            } else {
                options.seed = static_cast<std::uint32_t>(*n);
            }
        } else {
            // The message names the argument as typed, including any "=value" part.
            error = "unknown option " + args[i];
            ok = false;
        }
        if (!ok) {
            return std::nullopt;
        }
    }
    // Runs after the loop so --twin may come before --ids. Without --ids the check is against the
    // default list {1}.
    for (const std::uint8_t id : options.twins) {
        if (std::find(options.ids.begin(), options.ids.end(), id) == options.ids.end()) {
            error = "--twin " + std::to_string(id) + ": that ID is not among --ids";
            return std::nullopt;
        }
    }
    return options;
}

} // namespace dspsim
