/*
 * Keeps, per slot, a copy of the program sent, a separate buffer that the processor's records are
 * decoded into, and one bit per answered channel. Add queues the channel reads, Store fills the
 * buffer as replies arrive, IsComplete checks the bits, and Differences compares sent against
 * received slot by slot, in the order the slots were added.
 */
#include "comm/CReadBack.h"

#include "comm/CCommand.h"
#include "comm/CRecordDecoder.h"
#include "model/CAudio_Data.h"

#include <algorithm>

CReadBack::CReadBack() = default;
CReadBack::~CReadBack() = default;

void CReadBack::Add(CCommand& command, int slot, const CAudio_Data& sent) {
    Entry* entry = Find(slot);
    if (entry == nullptr) {
        // A new slot gets its own pair of buffers; a slot added again reuses them.
        m_Entries.push_back(Entry{slot, std::make_unique<CAudio_Data>(),
                                  std::make_unique<CAudio_Data>(), {}});
        entry = &m_Entries.back();
    }
    entry->sent->CopyFrom(sent);
    // A re-added slot must have every channel answered again before it counts as complete.
    entry->answered.reset();
    CAudio_Data& builder = *entry->received;
    // Here the received buffer only builds the read requests; their replies fill it later through
    // Store.
    for (int channel = 0; channel < kChannels; ++channel)
        command.QueueReadBack(slot == 0 ? builder.BuildReadLiveChannel(channel, 0)
                                        : builder.BuildReadProgramChannel(channel, slot));
}

void CReadBack::Store(int slot, std::uint8_t channel, std::span<const std::uint8_t> record) {
    Entry* entry = Find(slot);
    // Replies for a slot that was never added, and records the decoder rejects, are dropped
    // without marking the channel.
    if (entry == nullptr || !CRecordDecoder::IsAcceptable(channel, 0, record.size()))
        return;
    CRecordDecoder::Store(*entry->received, channel, record);
    entry->answered.set(channel);
}

bool CReadBack::IsComplete() const {
    // Also true when no slot has been added.
    return std::all_of(m_Entries.begin(), m_Entries.end(),
                       [](const Entry& e) { return e.answered.all(); });
}

std::vector<SettingDifference> CReadBack::Differences() const {
    std::vector<SettingDifference> all;
    for (const Entry& e : m_Entries) {
        auto d = ProgramCompare::Compare(*e.sent, *e.received, e.slot);
        all.insert(all.end(), d.begin(), d.end());
    }
    return all;
}

std::vector<int> CReadBack::Slots() const {
    std::vector<int> slots;
    for (const Entry& e : m_Entries)
        slots.push_back(e.slot);
    return slots;
}

const CAudio_Data* CReadBack::Sent(int slot) const {
    const Entry* e = Find(slot);
    return e != nullptr ? e->sent.get() : nullptr;
}

const CAudio_Data* CReadBack::Received(int slot) const {
    const Entry* e = Find(slot);
    return e != nullptr ? e->received.get() : nullptr;
}

CReadBack::Entry* CReadBack::Find(int slot) {
    const auto it = std::find_if(m_Entries.begin(), m_Entries.end(),
                                 [slot](const Entry& e) { return e.slot == slot; });
    return it == m_Entries.end() ? nullptr : &*it;
}

const CReadBack::Entry* CReadBack::Find(int slot) const {
    return const_cast<CReadBack*>(this)->Find(slot);
}
