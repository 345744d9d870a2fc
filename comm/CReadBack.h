#pragma once

#include "model/ProgramCompare.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CAudio_Data;
class CCommand;

// Programs just sent, and what the processor reports back for them. The processor's answers
// land in buffers of their own, never in the live program, the scratch program or the bank.
class CReadBack {
public:
    static constexpr int kChannels = 12;

    CReadBack();
    ~CReadBack();
    CReadBack(const CReadBack&) = delete;
    CReadBack& operator=(const CReadBack&) = delete;

    // Remembers `sent` as what slot (0: running settings, 1..30: stored) should now hold and
    // queues its twelve channel reads behind everything queued. A stored slot is read with the
    // stored-program read: a live read of it would recall it into the running settings.
    void Add(CCommand& command, int slot, const CAudio_Data& sent);
    // A record answering one of the reads.
    void Store(int slot, std::uint8_t channel, std::span<const std::uint8_t> record);

    // Every channel of every slot has been answered.
    bool IsComplete() const;
    std::vector<SettingDifference> Differences() const;

    std::vector<int> Slots() const;
    // Null for a slot that is not part of this read-back.
    const CAudio_Data* Sent(int slot) const;
    const CAudio_Data* Received(int slot) const;

private:
    struct Entry {
        int slot = 0;
        std::unique_ptr<CAudio_Data> sent;
        std::unique_ptr<CAudio_Data> received;
        std::bitset<kChannels> answered;
    };
    Entry* Find(int slot);
    const Entry* Find(int slot) const;

    std::vector<Entry> m_Entries;
};
