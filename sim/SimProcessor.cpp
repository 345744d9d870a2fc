/*
 * Simulates the units on one serial line. Bytes from the console pass through a FrameReader, each
 * complete frame is routed by device ID to a SimUnit, and the reply is distorted, encoded and cut
 * into timed pieces as the FaultOptions ask. Receive and Expire are the two entry points, and each
 * returns an Output for the caller to write and act on. Expire is meant to be called once Deadline
 * has passed, so a waiting partial frame is resolved. Each "every N" fault has its own counter,
 * advanced through IsEvery, so it counts only the events it concerns; after a hang-up every call
 * returns an empty Output.
 */
#include "sim/SimProcessor.h"

#include "sim/FrameLog.h"
#include "sim/Protocol.h"

#include <algorithm>
#include <string>

namespace dspsim {

// Each unit, then each twin, draws its own seed from m_random in turn, so a fixed seed repeats all
// of them. A twin is made only for an ID some unit serves, and at most once, so unknown or
// repeated twin IDs are ignored; it starts from that unit's memory.
SimProcessor::SimProcessor(std::vector<UnitMemory> units, FaultOptions faults, std::uint32_t seed,
                           const std::vector<std::uint8_t>& twins)
    : m_faults(faults), m_random(seed) {
    m_units.reserve(units.size());
    for (auto& memory : units) {
        m_units.emplace_back(std::move(memory), static_cast<std::uint32_t>(m_random()));
    }
    for (const std::uint8_t id : twins) {
        if (const SimUnit* first = Find(id); first != nullptr && FindTwin(id) == nullptr) {
            m_twins.emplace_back(first->Memory(), static_cast<std::uint32_t>(m_random()));
        }
    }
}

// Memories come out in the order the units were given, which the server relies on to pair them
// with its key list; twins are left out, so nothing a twin stores is returned here.
std::vector<UnitMemory> SimProcessor::Memories() const {
    std::vector<UnitMemory> memories;
    memories.reserve(m_units.size());
    for (const auto& unit : m_units) {
        memories.push_back(unit.Memory());
    }
    return memories;
}

// The units' current IDs, which after an ID change over the line differ from the ones they started
// with.
std::vector<std::uint8_t> SimProcessor::Ids() const {
    std::vector<std::uint8_t> ids;
    for (const auto& unit : m_units) {
        ids.push_back(unit.Id());
    }
    return ids;
}

SimUnit* SimProcessor::FindTwin(std::uint8_t id) {
    const auto it = std::find_if(m_twins.begin(), m_twins.end(),
                                 [id](const SimUnit& u) { return u.Id() == id; });
    return it == m_twins.end() ? nullptr : &*it;
}

SimUnit* SimProcessor::Find(std::uint8_t id) {
    const auto it = std::find_if(m_units.begin(), m_units.end(),
                                 [id](const SimUnit& u) { return u.Id() == id; });
    return it == m_units.end() ? nullptr : &*it;
}

// An every of 0 means the fault is off and leaves the counter untouched. Otherwise each call
// counts once, so with every 3 the 3rd, 6th, 9th calls return true.
bool SimProcessor::IsEvery(std::size_t& counter, std::size_t every) {
    if (every == 0) {
        return false;
    }
    ++counter;
    return counter % every == 0;
}

// Once hung up, incoming bytes are neither parsed nor echoed.
SimProcessor::Output SimProcessor::Receive(std::span<const std::uint8_t> bytes,
                                           Clock::time_point now) {
    if (m_hungUp) {
        return {};
    }
    Output out = Handle(m_reader.Feed(bytes, now), now);
    // Echo covers every byte fed in, including bytes outside any frame.
    if (m_faults.echo && !bytes.empty()) {
        // The console's own bytes come back first, before any answer to them.
        out.pieces.insert(out.pieces.begin(), Piece{{bytes.begin(), bytes.end()}, {}});
    }
    return out;
}

SimProcessor::Output SimProcessor::Expire(Clock::time_point now) {
    if (m_hungUp) {
        return {};
    }
    return Handle(m_reader.Expire(now), now);
}

// If a frame in the batch causes a hang-up, the frames after it are never dispatched.
SimProcessor::Output SimProcessor::Handle(const FrameReader::Result& parsed,
                                          Clock::time_point now) {
    Output out;
    if (parsed.skipped > 0 && m_log != nullptr) {
        m_log->Note("skipped " + std::to_string(parsed.skipped) + " byte(s) outside frames");
    }
    for (const auto& frame : parsed.frames) {
        if (m_hungUp) {
            break;
        }
        Dispatch(frame, now, out);
    }
    return out;
}

// Frames for an ID no unit holds are only logged: they get no reply, do not touch a twin and do
// not count toward hang-up.
void SimProcessor::Dispatch(const SimFrame& request, Clock::time_point now, Output& out) {
    SimUnit* unit = Find(request.device);
    if (unit == nullptr) {
        if (m_log != nullptr) {
            m_log->Incoming(request, "no unit with this ID");
        }
        return;
    }
    if (m_log != nullptr) {
        m_log->Incoming(request, {});
    }

    // The twin handles the request first and gets none of the reply faults; its reply is used only
    // if the main unit also answers.
    SimUnit* twin = FindTwin(request.device);
    std::optional<SimFrame> twinReply;
    if (twin != nullptr) {
        twinReply = twin->Handle(request, now);
    }

    std::optional<SimFrame> reply;
    const bool isWrite = request.code == proto::kCodeEdit || request.code == proto::kCodeStore;
    // An ID change to an ID another unit already holds leaves reply empty, so that unit stays
    // silent.
    if (request.code == proto::kCodeChangeId && request.payload.size() == 1 &&
        request.payload[0] != unit->Id() && Find(request.payload[0]) != nullptr) {
        // Two units must never share an ID; silence, as for any ID change not taken.
        if (m_log != nullptr) {
            m_log->Note("ID " + std::to_string(request.payload[0]) + " is taken: no answer");
        }
    } else if (m_faults.refuseAll) {
        reply = unit->Reply(proto::kCodeRefused);
    } else if (isWrite && m_faults.refuseEvery != 0 && unit->WouldAccept(request) &&
               IsEvery(m_accepted, m_faults.refuseEvery)) {
        reply = unit->Reply(proto::kCodeRefused);
    } else {
        const std::uint8_t idBefore = unit->Id();
        reply = unit->Handle(request, now);
        // The alteration is applied only after the unit accepted the write, so a refused write is
        // never altered.
        if (isWrite && reply && reply->code == proto::kCodeAccepted) {
            AlterWrite(*unit, request);
        }
        // A live read with a nonzero slot is reported as a memory change, alongside accepted
        // writes and ID changes.
        const bool recalled = request.code == proto::kCodeReadLive && request.slot != 0;
        if (reply && (reply->code == proto::kCodeAccepted || reply->code == proto::kCodeChangeId ||
                      recalled)) {
            out.memoryChanged = true;
            out.idsChanged = out.idsChanged || unit->Id() != idBefore;
        }
    }
    if (reply) {
        // Only the main unit's reply is distorted; the twin's goes out as it was built.
        reply = Distort(std::move(*reply), *unit, request);
    }
    if (reply && twinReply) {
        // The main reply passes through Wire (drop, checksum, noise) while the twin's bytes get
        // only the preamble. If Wire dropped the main reply, first is empty and Collide sends the
        // twin's bytes alone, with no lag.
        std::vector<std::uint8_t> first = Wire(*reply);
        std::vector<std::uint8_t> second{proto::kPreamble};
        const auto frame = twinReply->Encode();
        second.insert(second.end(), frame.begin(), frame.end());
        std::vector<std::uint8_t> line = Collide(first, second);
        if (m_log != nullptr) {
            std::string bytes;
            for (const std::uint8_t b : line) {
                constexpr char kDigits[] = "0123456789ABCDEF";
                // Appends each line byte as a space and two uppercase hex digits, e.g. 0x3C
                // becomes " 3C".
                bytes += {' ', kDigits[b >> 4], kDigits[b & 0x0F]};
            }
            m_log->Outgoing(frame, "two units with ID " + std::to_string(request.device) +
                                       " answer at once; the line carries" + bytes);
        }
        Emit(std::move(line), out);
    } else if (reply) {
        Send(*reply, out);
    }
    // Every request that reached a served unit counts, answered or not; with hangupAfter 3 the
    // third such request sets the hang-up.
    if (m_faults.hangupAfter != 0 && ++m_requests >= m_faults.hangupAfter) {
        m_hungUp = true;
        out.hangUp = true;
        if (m_log != nullptr) {
            m_log->Note("hanging up the line");
        }
    }
}

// At most one of stray-t and wrong-kind applies to a reply: the wrong-kind counter is advanced
// only when stray-t did not fire. The short-reply check then looks at the resulting code, so it
// may cut a reply that one of those faults produced.
SimFrame SimProcessor::Distort(SimFrame reply, const SimUnit& unit, const SimFrame& request) {
    constexpr std::uint8_t kSlotPastLast = proto::kStoredPrograms + 1;
    if (IsEvery(m_repliesForStrayT, m_faults.strayTEvery)) {
        // Never the ID an ID change asked for, which would make it a proper answer.
        const std::uint8_t asked =
            request.code == proto::kCodeChangeId && !request.payload.empty() ? request.payload[0] : 0;
        // If the unit's own ID is the one asked for, the next ID is named instead, with
        // proto::kMaxDeviceId wrapping to 1.
        std::uint8_t named = unit.Id();
        if (named == asked) {
            named = static_cast<std::uint8_t>(named % proto::kMaxDeviceId + 1);
        }
        reply = unit.Reply(proto::kCodeChangeId);
        reply.payload = {named};
    } else if (IsEvery(m_repliesForWrongKind, m_faults.wrongReplyEvery)) {
        // An accepted write is answered with all-zero meters; any other reply becomes an accept.
        if (reply.code == proto::kCodeAccepted) {
            reply = unit.Reply(proto::kCodeMeters);
            reply.payload.assign(proto::kMeterCount, 0);
        } else {
            reply = unit.Reply(proto::kCodeAccepted);
        }
    }
    if (m_faults.shortReply == 0 || reply.code != m_faults.shortReply) {
        return reply;
    }
    switch (reply.code) {
    case proto::kCodeMeters:
        reply.payload.resize(proto::kMeterCount - 1);
        break;
    case proto::kCodeSearch:
    case proto::kCodeChangeId:
        reply.payload.clear();
        break;
    case proto::kCodeInterfaceNames:
        reply.payload.resize(proto::kInterfaceNameCount * proto::kInterfaceNameLength - 1);
        break;
    case proto::kCodeRecord:
        // A record reply is cut short only on the name channel, by naming the slot one past the
        // last stored program; other channels pass unchanged.
        if (reply.channel == proto::kNameChannel) {
            reply.slot = kSlotPastLast;
        }
        break;
    default:
        break;
    }
    if (m_log != nullptr) {
        m_log->Note("reply cut short");
    }
    return reply;
}

// Works only while times is above 0 and, with @ID, only on that unit. A use is counted only when
// AlterWritten reports that this request wrote the chosen byte, so with times 2 the first two
// matching writes are altered and other writes do not use up the count.
void SimProcessor::AlterWrite(SimUnit& unit, const SimFrame& request) {
    auto& fault = m_faults.alterWrite;
    if (!fault || fault->times == 0 || (fault->id && *fault->id != unit.Id()) ||
        !unit.AlterWritten(request, fault->channel, fault->offset)) {
        return;
    }
    --fault->times;
    if (m_log != nullptr) {
        m_log->Note("altered ch=" + std::to_string(fault->channel) +
                    " byte=" + std::to_string(fault->offset) + " on the way in");
    }
}

void SimProcessor::Send(const SimFrame& reply, Output& out) {
    Emit(Wire(reply), out);
}

// ANDs the two streams with second shifted right by kTwinLag; the line starts all 0xFF, so a byte
// covered by one stream only keeps its value. For example first {AA, F0, 0F} and second {3C} give
// {AA, F0, 0C}.
std::vector<std::uint8_t> SimProcessor::Collide(const std::vector<std::uint8_t>& first,
                                                const std::vector<std::uint8_t>& second) {
    if (first.empty()) {
        return second;
    }
    std::vector<std::uint8_t> line(std::max(first.size(), second.size() + kTwinLag), 0xFF);
    for (std::size_t i = 0; i < first.size(); ++i) {
        line[i] &= first[i];
    }
    for (std::size_t i = 0; i < second.size(); ++i) {
        line[i + kTwinLag] &= second[i];
    }
    return line;
}

// Both counters advance on every reply, so drop and bad-checksum counts stay independent; when
// both fire, the dropped frame is logged with its altered checksum.
std::vector<std::uint8_t> SimProcessor::Wire(const SimFrame& reply) {
    std::vector<std::uint8_t> frame = reply.Encode();
    std::string note;
    const bool drop = IsEvery(m_repliesForDrop, m_faults.dropEvery);
    if (IsEvery(m_repliesForChecksum, m_faults.badChecksumEvery)) {
        // XOR with 0xFF always changes the byte, so the checksum can never come out right by
        // chance.
        frame[frame.size() - 2] ^= 0xFF;
        note = "bad checksum";
    }
    if (drop) {
        if (m_log != nullptr) {
            m_log->Note("reply not sent: " + FrameLog::Describe(false, frame));
        }
        return {};
    }

    std::vector<std::uint8_t> wire;
    if (m_faults.noise) {
        // Stray bytes that can never be taken for the start of a frame.
        std::uniform_int_distribution<std::size_t> count(1, kMaxNoiseBytes);
        // Values stop at 0xFE, and kFrameStart is skipped as well; the loop keeps drawing until n
        // bytes are kept.
        std::uniform_int_distribution<int> value(0x00, 0xFE);
        const std::size_t n = count(m_random);
        while (wire.size() < n) {
            const auto b = static_cast<std::uint8_t>(value(m_random));
            if (b != proto::kFrameStart) {
                wire.push_back(b);
            }
        }
        note += note.empty() ? "" : ", ";
        note += std::to_string(n) + " noise byte(s) before";
    }
    // Noise, if any, comes before the preamble, and the frame follows it.
    wire.push_back(proto::kPreamble);
    wire.insert(wire.end(), frame.begin(), frame.end());

    if (m_log != nullptr) {
        m_log->Outgoing(frame, note);
    }
    return wire;
}

// Without splitting, all the bytes go out as one piece after the reply delay. With splitBytes N
// the first piece waits that delay and each later one kSplitGap, so 10 bytes with N 4 give pieces
// of 4, 4 and 2.
void SimProcessor::Emit(std::vector<std::uint8_t> wire, Output& out) const {
    if (wire.empty()) {
        return;
    }
    const std::chrono::microseconds delay = m_faults.replyDelay;
    if (m_faults.splitBytes == 0) {
        out.pieces.push_back({std::move(wire), delay});
        return;
    }
    for (std::size_t at = 0; at < wire.size(); at += m_faults.splitBytes) {
        const std::size_t end = std::min(wire.size(), at + m_faults.splitBytes);
        Piece piece;
        piece.bytes.assign(wire.begin() + static_cast<std::ptrdiff_t>(at),
                           wire.begin() + static_cast<std::ptrdiff_t>(end));
        piece.gapBefore = at == 0 ? delay : kSplitGap;
        out.pieces.push_back(std::move(piece));
    }
}

} // namespace dspsim
