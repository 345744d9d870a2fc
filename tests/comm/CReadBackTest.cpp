/*
 * Tests CReadBack. Add queues one read request per channel of a program slot onto a CCommand.
 * Replies fed through FeedBytes then fill the read-back's own copy of that slot instead of the
 * live program or the global ProgramBank. Differences compares that copy with the program that was
 * sent. The fixture clears ProgramBank before and after each test so its contents are known.
 * Answer plays the processor by answering the head request with the record that request asks for.
 */
#include "comm/CCommand.h"
#include "comm/CReadBack.h"
#include "model/CAudio_Data.h"
#include "model/ProgramBank.h"

#include "CommandTestSupport.h"

#include <gtest/gtest.h>

namespace {

const Bytes kFF{0xFF, 0xFF, 0xFF};

Bytes RecordOf(CAudio_Data& program, int channel) {
    // Channels 0 to 3 are inputs and channels from 4 up are outputs, so channel 6 is output 2. The
    // record is the f.at(6) bytes that follow the seven header bytes of the console's store frame.
    const Frame f = channel < 4 ? program.BuildStoreInputChannel(channel, 0)
                                : program.BuildStoreOutputChannel(channel - 4, 0);
    return Bytes(f.begin() + 7, f.begin() + 7 + f.at(6));
}

class ReadBackTest : public ::testing::Test {
protected:
    void SetUp() override { ProgramBank() = ProgramBankArray{}; }
    void TearDown() override { ProgramBank() = ProgramBankArray{}; }

    // Answers the head request with the record of `program` it asks for, as the processor would.
    void Answer(CAudio_Data& program) {
        const QueuedFrame* head = m_Command.GetHead();
        ASSERT_NE(head, nullptr);
        // A stored-slot read 'w' is answered with 'w' and anything else with 'S'. Slot and channel
        // are copied from bytes 3 and 4 of the request so the reply matches it.
        const std::uint8_t code = head->m_Frame.at(1) == 'w' ? 'w' : 'S';
        const std::uint8_t slot = head->m_Frame.at(3);
        const std::uint8_t channel = head->m_Frame.at(4);
        m_Command.FeedBytes(
            Cat({kFF, LineFrame(code, 1, slot, channel, 0, RecordOf(program, channel))}));
    }

    CCommand m_Command;
    CReadBack m_ReadBack;
};

TEST_F(ReadBackTest, LiveReadBackFillsItsOwnBufferNotTheLiveProgram) {
    CAudio_Data sent;
    sent.GetOut(2).SetGain(150);
    m_ReadBack.Add(m_Command, 0, sent);
    m_Command.SetReadBack(&m_ReadBack);
    // 12 requests are queued, one for each channel from 0 to 11.
    ASSERT_EQ(m_Command.GetQueueSize(), 12u);
    EXPECT_TRUE(m_Command.HasQueuedReadBack());
    // The live slot is read with 'Q' and slot byte 0.
    EXPECT_EQ(m_Command.GetHead()->m_Frame.at(1), 'Q');
    EXPECT_EQ(m_Command.GetHead()->m_Frame.at(3), 0) << "the running settings";

    CAudio_Data processor;
    processor.CopyFrom(sent);
    processor.GetOut(2).SetGain(151);
    // The scratch gain is taken before any answer so that the test can show the answers leave the
    // scratch program untouched.
    const int scratchGain = m_Command.GetScratch().GetOut(2).GetGain();
    for (int ch = 0; ch < 12; ++ch) {
        EXPECT_FALSE(m_ReadBack.IsComplete());
        Answer(processor);
    }
    EXPECT_TRUE(m_Command.IsQueueEmpty());
    EXPECT_TRUE(m_ReadBack.IsComplete());
    EXPECT_FALSE(m_Command.IsLiveComplete()) << "nothing is taken over into the live program";
    EXPECT_EQ(m_Command.GetScratch().GetOut(2).GetGain(), scratchGain);

    const auto d = m_ReadBack.Differences();
    ASSERT_EQ(d.size(), 1u);
    // Output 2 is channel 6. The gain step from 150 to 151 is the only difference found, shown as
    // 3.0 dB against 3.1 dB.
    EXPECT_EQ(d[0], (SettingDifference{0, 6, "Gain", "3.0 dB", "3.1 dB"}));
}

TEST_F(ReadBackTest, StoredSlotsAreReadWithTheStoredProgramReadAndLeaveTheBankAlone) {
    CAudio_Data sent;
    sent.GetIn(1).SetDelay(99);
    m_ReadBack.Add(m_Command, 30, sent);
    m_Command.SetReadBack(&m_ReadBack);
    // The bank is indexed from slot 1, so slot 30 is entry 29. Its value is taken before the read
    // so it can be compared afterwards.
    const int bankDelay = ProgramBank()[29].GetIn(1).GetDelay();
    for (int ch = 0; ch < 12; ++ch) {
        EXPECT_EQ(m_Command.GetHead()->m_Frame.at(1), 'w');
        EXPECT_EQ(m_Command.GetHead()->m_Frame.at(3), 30);
        Answer(sent);
    }
    EXPECT_TRUE(m_ReadBack.IsComplete());
    EXPECT_TRUE(m_ReadBack.Differences().empty());
    EXPECT_EQ(ProgramBank()[29].GetIn(1).GetDelay(), bankDelay);
    // What was received for slot 30 is kept by the read-back and can be looked up with Received.
    EXPECT_EQ(m_ReadBack.Received(30)->GetIn(1).GetDelay(), 99);
}

TEST_F(ReadBackTest, OrdinaryReadsStillGoWhereTheyAlwaysWent) {
    CAudio_Data program;
    program.GetOut(7).SetGain(77);
    m_Command.SetReadBack(&m_ReadBack);
    // A live read queued the ordinary way completes into the scratch program.
    m_Command.QueueFrame(program.BuildReadLiveChannel(11, 0));
    // This read was queued the ordinary way, not through Add, so its reply fills the scratch
    // program and the read-back records no slot.
    Answer(program);
    EXPECT_TRUE(m_Command.IsLiveComplete());
    EXPECT_EQ(m_Command.GetScratch().GetOut(7).GetGain(), 77);
    EXPECT_TRUE(m_ReadBack.Slots().empty());
}

} // namespace
