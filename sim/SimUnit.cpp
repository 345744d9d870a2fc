/*
 * Answers framed requests as one simulated processor. Handle dispatches on the request code to
 * reads of live or stored records, the program name, meters or interface names, or to Apply, the
 * only place memory is changed. WouldAccept and AlterWritten run Apply on copies of the memory, so
 * the same checks decide both the real answer and these probes. Every answer comes from Reply,
 * which stamps the ID held at that moment. Meter levels depend on the time passed in and on which
 * live channels are on.
 */
#include "sim/SimUnit.h"

#include "sim/Protocol.h"

#include <array>
#include <utility>
#include <vector>

namespace dspsim {

SimUnit::SimUnit(UnitMemory memory, std::uint32_t seed)
    : m_memory(std::move(memory)), m_meters(seed) {}

SimFrame SimUnit::Reply(std::uint8_t code) const {
    SimFrame reply;
    reply.code = code;
    reply.device = m_memory.deviceId;
    return reply;
}

bool SimUnit::WouldAccept(const SimFrame& request) const {
    // A full copy of the memory per call: Apply's verdict on the copy is the answer, and m_memory
    // stays as it was.
    UnitMemory scratch = m_memory;
    return Apply(scratch, request);
}

std::optional<SimFrame> SimUnit::Handle(const SimFrame& request, Clock::time_point now) {
    switch (request.code) {
    case proto::kCodeReadLive:
        // Recall copies the stored record into live first. The reply still reads the requested
        // slot, but goes out under kCodeRecord.
        Recall(request);
        return ReadRecord(request, proto::kCodeRecord);
    case proto::kCodeStored:
        // On a stored read, the name channel returns the program name instead of a record.
        if (request.channel == proto::kNameChannel) {
            return ReadName(request);
        }
        return ReadRecord(request, proto::kCodeStored);
    case proto::kCodeMeters:
        return Meters(now);
    case proto::kCodeEdit:
    case proto::kCodeStore:
        // Edits and stores are always answered: Accepted when Apply changed memory, Refused
        // otherwise.
        return Reply(Apply(m_memory, request) ? proto::kCodeAccepted : proto::kCodeRefused);
    case proto::kCodeChangeId: {
        // 'U' would have the console send the same ID again and again; without an answer its
        // retry limit ends the attempt with a message.
        if (!Apply(m_memory, request)) {
            return std::nullopt;
        }
        SimFrame reply = Reply(proto::kCodeChangeId); // already under the new ID
        reply.payload = {m_memory.deviceId};
        return reply;
    }
    case proto::kCodeSearch: {
        SimFrame reply = Reply(proto::kCodeSearch);
        // A search addressed here is always answered with the ID as payload; nothing else in the
        // request is checked.
        reply.payload = {m_memory.deviceId};
        return reply;
    }
    case proto::kCodeInterfaceNames:
        return InterfaceNames();
    default:
        return std::nullopt; // unknown codes get no answer
    }
}

std::optional<SimFrame> SimUnit::ReadRecord(const SimFrame& request, std::uint8_t code) const {
    // A slot past the stored programs gives null, and a channel with no record gives an empty
    // span; both leave the request unanswered.
    const ProgramMemory* program = m_memory.Program(request.slot);
    if (program == nullptr) {
        return std::nullopt;
    }
    const auto record = program->Record(request.channel);
    if (record.empty()) {
        return std::nullopt;
    }
    SimFrame reply = Reply(code);
    reply.slot = request.slot;
    reply.channel = request.channel;
    reply.payload.assign(record.begin(), record.end());
    return reply;
}

void SimUnit::Recall(const SimFrame& request) {
    // Slot 0 is the live program itself, so there is nothing to recall.
    if (request.slot == 0) {
        return;
    }
    const ProgramMemory* program = m_memory.Program(request.slot);
    if (program == nullptr || program->Record(request.channel).empty()) {
        return;
    }
    // A live read of a stored slot recalls it: the unit runs what it reports, channel by channel.
    m_memory.live.RestoreRecord(request.channel, program->Record(request.channel));
    // Each live read of a channel copies that one record and also the whole program name.
    m_memory.live.SetName(program->GetName());
}

std::optional<SimFrame> SimUnit::ReadName(const SimFrame& request) const {
    const ProgramMemory* program = m_memory.Program(request.slot);
    if (program == nullptr) {
        return std::nullopt;
    }
    SimFrame reply = Reply(proto::kCodeRecord);
    reply.slot = request.slot;
    reply.channel = proto::kNameChannel;
    reply.payload.assign(program->GetName().begin(), program->GetName().end());
    return reply;
}

SimFrame SimUnit::Meters(Clock::time_point now) {
    // The generator is advanced to now before Read, so the levels reflect the time elapsed since
    // the previous meter request.
    m_meters.AdvanceTo(now);
    std::array<bool, proto::kMeterCount> on{};
    for (std::size_t c = 0; c < on.size(); ++c) {
        on[c] = m_memory.live.IsChannelOn(c);
    }
    const auto levels = m_meters.Read(on);
    SimFrame reply = Reply(proto::kCodeMeters);
    reply.payload.assign(levels.begin(), levels.end());
    return reply;
}

SimFrame SimUnit::InterfaceNames() const {
    SimFrame reply = Reply(proto::kCodeInterfaceNames);
    // The names are joined with no separator; each has its fixed length, so the payload length is
    // their count times that length.
    for (const auto& name : m_memory.interfaceNames) {
        reply.payload.insert(reply.payload.end(), name.begin(), name.end());
    }
    return reply;
}

bool SimUnit::AlterWritten(const SimFrame& request, std::size_t channel, std::size_t offset) {
    if (request.channel != channel ||
        (request.code != proto::kCodeEdit && request.code != proto::kCodeStore)) {
        return false;
    }
    // An edit can only address slot 0, because Apply refuses any other; a store addresses the
    // requested slot.
    ProgramMemory* program = m_memory.Program(request.code == proto::kCodeEdit ? 0 : request.slot);
    if (program == nullptr || offset >= program->Record(channel).size()) {
        return false;
    }
    // The write covered the byte if it leaves the same value whatever was there before.
    std::array<UnitMemory, 2> probes{m_memory, m_memory};
    std::array<std::uint8_t, 2> seen{};
    // Example: a store that writes 0x42 at offset leaves 0x42 in both probes, so the byte counts
    // as written. A request that skips that byte leaves 0x00 and 0xFF, so it does not.
    for (std::size_t k = 0; k < probes.size(); ++k) {
        ProgramMemory* probe = probes[k].Program(request.code == proto::kCodeEdit ? 0 : request.slot);
        const auto original = probe->Record(channel);
        std::vector<std::uint8_t> bytes(original.begin(), original.end());
        bytes[offset] = k == 0 ? 0x00 : 0xFF;
        probe->RestoreRecord(channel, bytes);
        // The result is ignored because the request is expected to have been taken already. A
        // refused request leaves 0x00 and 0xFF and gives false.
        Apply(probes[k], request);
        seen[k] = probe->Record(channel)[offset];
    }
    if (seen[0] != seen[1]) {
        return false;
    }
    const auto record = program->Record(channel);
    std::vector<std::uint8_t> bytes(record.begin(), record.end());
    // The change goes into the real memory. The uint8 cast wraps, so 0xFF becomes 0x00.
    bytes[offset] = static_cast<std::uint8_t>(bytes[offset] + 1);
    program->RestoreRecord(channel, bytes);
    return true;
}

bool SimUnit::Apply(UnitMemory& memory, const SimFrame& request) {
    switch (request.code) {
    case proto::kCodeEdit:
        // Live edits address the running settings only.
        return request.slot == 0 &&
               memory.live.ApplyEdit(request.channel, request.item, request.payload);
    case proto::kCodeStore: {
        ProgramMemory* program = memory.Program(request.slot);
        if (program == nullptr) {
            return false;
        }
        if (request.channel == proto::kNameChannel) {
            // A name must be exactly kProgramNameLength bytes; a shorter or longer one is refused,
            // not padded.
            if (request.payload.size() != proto::kProgramNameLength) {
                return false;
            }
            program->SetName(request.payload);
            return true;
        }
        return program->StoreRecord(request.channel, request.payload);
    }
    case proto::kCodeChangeId:
        // An ID change needs exactly one byte within [kMinDeviceId, kMaxDeviceId]; an empty
        // payload is refused.
        if (request.payload.size() != 1 || request.payload[0] < proto::kMinDeviceId ||
            request.payload[0] > proto::kMaxDeviceId) {
            return false;
        }
        memory.deviceId = request.payload[0];
        return true;
    default:
        return false;
    }
}

} // namespace dspsim
