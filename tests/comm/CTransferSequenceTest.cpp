/*
 * Checks that CTransferSequence fills a CCommand queue with the right frames, in the right order,
 * for each kind of transfer. Each test queues one transfer, then Drain empties the queue into
 * Entry records. Each record copies frame byte 1 as the code, byte 3 as the slot and byte 4 as the
 * channel, together with the queue's tracked, last and step marks. CountTracked and
 * ExpectStepsAndLast then check that progress steps number only the tracked frames and that the
 * last mark sits on the final frame alone.
 */
#include "comm/CTransferSequence.h"

#include "comm/CCommand.h"
#include "model/CAudio_Data.h"
#include "model/DeviceIds.h"
#include "model/ValueScales.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace {

// One queued entry as the tests compare it.
struct Entry {
    char code;
    int slot;
    int channel;
    bool tracked;
    bool last;
    int step;
    Frame frame;
};

// Copies and pops from the head until GetHead gives null, so the command is left empty; the
// DropHead after each copy is what lets the loop end.
std::vector<Entry> Drain(CCommand& command) {
    std::vector<Entry> entries;
    while (const QueuedFrame* head = command.GetHead()) {
        const Frame& f = head->m_Frame;
        entries.push_back({static_cast<char>(f[1]), f[3], f[4], head->m_bTracked, head->m_bLast,
                           head->m_nProgressStep, f});
        command.DropHead();
    }
    return entries;
}

// Counts the frames that advance the progress display; each case compares this with the count it
// expects.
int CountTracked(const std::vector<Entry>& entries) {
    int n = 0;
    for (const Entry& e : entries)
        n += e.tracked ? 1 : 0;
    return n;
}

// Tracked frames count 0, 1, 2, ... and only the final entry is marked last.
void ExpectStepsAndLast(const std::vector<Entry>& entries) {
    // Advances only on tracked entries, so untracked frames in between, such as the 'u' frame of a
    // connection read, do not shift the numbering of the tracked ones after them.
    int step = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].tracked) {
            EXPECT_EQ(entries[i].step, step++) << "entry " << i;
        }
        EXPECT_EQ(entries[i].last, i + 1 == entries.size()) << "entry " << i;
    }
}

class TransferSequenceTest : public ::testing::Test {
protected:
    // The reconnect test sets this global to 7, so each test resets it to 1 to start from the same
    // device id.
    void SetUp() override { g_CurrentDeviceId = 1; }
    CCommand m_Command;
    CAudio_Data m_Live;
    // Passed by reference to the Queue functions, which add the frames they track to it.
    int m_nStep = 0;
};

TEST_F(TransferSequenceTest, ConnectionReadQueuesNamesDescendingThenChannels) {
    // A meter request is queued beforehand; the total of 44 below shows that the connection read
    // discards it.
    m_Command.QueueFrame(m_Live.BuildMeterRequest()); // left over from before: emptied
    EXPECT_TRUE(CTransferSequence::QueueConnection(
        m_Command, m_Live, CTransferSequence::Direction::DeviceToPc, "x", m_nStep));
    const auto e = Drain(m_Command);
    // 44 entries are 31 name reads for slots 30 down to 0, one untracked 'u' frame, then 12
    // channel reads on channels 0 to 11.
    ASSERT_EQ(e.size(), 44u);
    for (int i = 0; i <= 30; ++i) {
        EXPECT_EQ(e[i].code, 'w');
        EXPECT_EQ(e[i].channel, 0x55);
        EXPECT_EQ(e[i].slot, 30 - i);
    }
    EXPECT_EQ(e[31].code, 'u');
    EXPECT_FALSE(e[31].tracked);
    for (int ch = 0; ch < 12; ++ch) {
        EXPECT_EQ(e[32 + ch].code, 'Q');
        EXPECT_EQ(e[32 + ch].channel, ch);
        EXPECT_EQ(e[32 + ch].slot, 0);
    }
    EXPECT_EQ(CountTracked(e), CTransferSequence::kConnectionFrames);
    EXPECT_EQ(m_nStep, CTransferSequence::kConnectionFrames);
    ExpectStepsAndLast(e);
}

TEST_F(TransferSequenceTest, SendingLiveMutesInputsFirstAndRestoresThemByRecord) {
    // The model switches input 1 off, so its restoring record must keep it off while the other
    // inputs come back on.
    m_Live.GetIn(1).SetOn(0); // an input that was off stays off
    EXPECT_FALSE(CTransferSequence::QueueConnection(
        m_Command, m_Live, CTransferSequence::Direction::PcToDevice, "Show", m_nStep));
    const auto all = Drain(m_Command);
    // 31 name reads and one more frame, then the untracked 'X' on channel 0x55, 4 frames muting
    // the inputs and 12 records; e skips the first 32 entries, so e[0] is the 'X'.
    ASSERT_EQ(all.size(), 31u + 1 + 1 + 4 + 12);
    const std::vector<Entry> e(all.begin() + 32, all.end());
    EXPECT_EQ(e[0].code, 'X');
    EXPECT_EQ(e[0].channel, 0x55);
    EXPECT_FALSE(e[0].tracked);
    constexpr std::size_t kOnInSettings = 7;   // first payload byte
    constexpr std::size_t kOnInRecord = 7 + 8; // after the 8 name bytes
    for (int in = 0; in < 4; ++in) {
        EXPECT_EQ(e[1 + in].code, 'R');
        EXPECT_EQ(e[1 + in].channel, in);
        EXPECT_FALSE(e[1 + in].tracked);
        EXPECT_EQ(e[1 + in].frame[kOnInSettings], 0) << "input " << in << " not muted first";
    }
    for (int out = 0; out < 8; ++out)
        EXPECT_EQ(e[5 + out].channel, 4 + out);
    for (int in = 0; in < 4; ++in) {
        EXPECT_EQ(e[13 + in].channel, in);
        // Only input 1, off in the model, carries 0 in its restoring record; inputs 0, 2 and 3
        // carry 1.
        EXPECT_EQ(e[13 + in].frame[kOnInRecord], in == 1 ? 0 : 1) << "input " << in;
    }
    EXPECT_EQ(CountTracked(all), CTransferSequence::kConnectionFrames);
    ExpectStepsAndLast(all);
    // The muting exists only in the queued frames: the model still has input 0 on and input 1 off.
    EXPECT_EQ(m_Live.GetIn(0).GetOn(), 1);
    EXPECT_EQ(m_Live.GetIn(1).GetOn(), 0);
}

// A program opened from a file holds its crossover frequencies but not the index last sent;
// once its records are out, that index is the frequency code they carried, so a stepped change
// afterwards starts where the processor is.
TEST_F(TransferSequenceTest, SendingLiveMakesTheCrossoverCodesTheIndicesLastSent) {
    CFilter& hp = m_Live.GetOut(2).GetHighPass();
    hp.SetFreqIndex(30);
    // Setting the frequency alone leaves the stored index at the old 30, as the assertion confirms
    // before sending.
    hp.SetFreq(FreqTable(160)); // as a file sets it: the frequency alone
    ASSERT_EQ(hp.GetStoredIndex(), 30);
    CTransferSequence::QueueConnection(m_Command, m_Live, CTransferSequence::Direction::PcToDevice,
                                       "Show", m_nStep);
    // Once the records are queued, the stored index is the code 160 the frequency came from.
    EXPECT_EQ(hp.GetStoredIndex(), 160);
    // The untouched low-pass filter ends with its stored index equal to its frequency index.
    EXPECT_EQ(m_Live.GetOut(2).GetLowPass().GetStoredIndex(),
              m_Live.GetOut(2).GetLowPass().GetFreqIndex());
}

// Each case gives the total frames, how many of them are tracked and the code of the final frame;
// store all queues 390 frames, 30 slots of 13, of which 360 are tracked.
TEST_F(TransferSequenceTest, BulkTransfersMarkOnlyTheirFinalFrameLast) {
    struct Case {
        const char* what;
        std::function<void(CCommand&, CAudio_Data&, int&)> queue;
        std::size_t frames;
        int tracked;
        char code;
    };
    ProgramBankArray bank;
    CTransferSequence::SlotNames names;
    const std::vector<Case> cases = {
        {"recall all",
         [](CCommand& c, CAudio_Data& d, int& s) { CTransferSequence::QueueRecallAll(c, d, s); },
         360, 360, 'w'},
        {"store all",
         [&](CCommand& c, CAudio_Data&, int& s) {
             CTransferSequence::QueueStoreAll(c, bank, names, s);
         },
         390, 360, 'X'},
        {"store one",
         [](CCommand& c, CAudio_Data& d, int& s) {
             CTransferSequence::QueueStoreProgram(c, d, 3, s);
         },
         12, 12, 'X'},
        {"recall one",
         [](CCommand& c, CAudio_Data& d, int& s) { CTransferSequence::QueueLiveRead(c, d, 5, s); },
         12, 12, 'Q'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh counter, so the numbering from 0 that ExpectStepsAndLast checks
        // holds for every case.
        int step = 0;
        c.queue(m_Command, m_Live, step);
        const auto e = Drain(m_Command);
        EXPECT_EQ(e.size(), c.frames);
        EXPECT_EQ(CountTracked(e), c.tracked);
        EXPECT_EQ(e.back().code, c.code);
        ExpectStepsAndLast(e);
    }
}

TEST_F(TransferSequenceTest, StoreAllNamesEachSlotBeforeItsRecords) {
    ProgramBankArray bank;
    // Only index 4 is named; QueueStoreAll must also copy the bank's names into names, index by
    // index.
    bank[4].SetName("Five");
    CTransferSequence::SlotNames names;
    CTransferSequence::QueueStoreAll(m_Command, bank, names, m_nStep);
    EXPECT_EQ(names[4], "Five");
    const auto e = Drain(m_Command);
    for (int slot = 1; slot <= 30; ++slot) {
        // Each slot takes 13 entries, so slot 1 starts at index 0 and slot 30 at index 377.
        const std::size_t at = static_cast<std::size_t>(slot - 1) * 13;
        EXPECT_EQ(e[at].channel, 0x55);
        EXPECT_EQ(e[at].slot, slot);
        // The name frame is followed by 12 records that open with output channel 4 and close with
        // input channel 3.
        EXPECT_EQ(e[at + 1].channel, 4) << "outputs first";
        EXPECT_EQ(e[at + 12].channel, 3) << "input D closes the slot";
    }
}

TEST_F(TransferSequenceTest, ReconnectSwitchesIdAndReadsNamesAscending) {
    m_Command.QueueFrame(m_Live.BuildMeterRequest());
    CTransferSequence::QueueReconnect(m_Command, m_Live, 7, m_nStep);
    EXPECT_EQ(g_CurrentDeviceId, 7);
    // The head frame carries the new id 7 in byte 2, so the frames are built after the id has
    // switched.
    EXPECT_EQ(m_Command.GetHead()->m_Frame[2], 7);
    const auto e = Drain(m_Command);
    ASSERT_EQ(e.size(), 44u);
    for (int i = 0; i <= 30; ++i)
        EXPECT_EQ(e[i].slot, i);
    ExpectStepsAndLast(e);
}

TEST_F(TransferSequenceTest, DeleteQueuesAnEmptyNameAndBankTakesSlotNames) {
    CTransferSequence::QueueDeleteProgram(m_Command, m_Live, 9);
    const Frame f = m_Command.GetHead()->m_Frame;
    EXPECT_EQ(f[1], 'X');
    EXPECT_EQ(f[3], 9);
    // Bytes 7 to 18 of the 'X' frame are all zero, which makes the name empty.
    EXPECT_EQ(std::vector<std::uint8_t>(f.begin() + 7, f.begin() + 19),
              std::vector<std::uint8_t>(12, 0));

    ProgramBankArray bank;
    CTransferSequence::SlotNames names;
    names[29] = "Last";
    // NameBank copies each name into the bank entry of the same index; names never set stay empty.
    CTransferSequence::NameBank(bank, names);
    EXPECT_EQ(bank[29].GetName(), "Last");
    EXPECT_EQ(bank[0].GetName(), "");
}

} // namespace
