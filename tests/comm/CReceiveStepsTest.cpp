/*
 * Tests CReceiveSteps::Handle. Each call follows bytes fed to a CCommand and receives the serial
 * event word, the live program and the slot-name table. Name replies on channel 0x55 fill the
 * table for stored slots and give the live program its name. Records for channels 0 to 11 of slot
 * 0 are collected and taken over into the live program when channel 11 arrives, unless
 * keepLiveName is set, in which case the live name is kept. An error event with an I/O error flag
 * is reported as line loss.
 */
#include "comm/CReceiveSteps.h"

#include "CommandTestSupport.h"
#include "comm/CCommand.h"
#include "model/CAudio_Data.h"
#include "model/DeviceIds.h"

#include <gtest/gtest.h>

namespace {

// The record payload a processor sends for a channel, cut from the console's store frame.
Bytes RecordOf(CAudio_Data& program, int channel) {
    const Frame f = channel < 4 ? program.BuildStoreInputChannel(channel, 0)
                                : program.BuildStoreOutputChannel(channel - 4, 0);
    // The payload is the store frame without its seven header bytes and its last two bytes.
    return Bytes(f.begin() + 7, f.end() - 2);
}

Bytes NameBytes(const std::string& text, std::size_t width) {
    Bytes b(text.begin(), text.end());
    // The name is padded with spaces to the fixed field width, and a longer text is cut to that
    // width.
    b.resize(width, ' ');
    return b;
}

Bytes Reply(std::uint8_t code, std::uint8_t slot, std::uint8_t channel, const Bytes& payload) {
    return Cat({{0xFF}, LineFrame(code, 1, slot, channel, 0, payload)});
}

class ReceiveStepsTest : public ::testing::Test {
protected:
    void SetUp() override { g_CurrentDeviceId = 1; }
    // Feed passes 0 as the serial event, so only the fed bytes can produce a result.
    ReceiveResult Feed(const Bytes& bytes, bool keepLiveName = false) {
        m_Command.FeedBytes(bytes);
        return CReceiveSteps::Handle(m_Command, 0, m_Live, m_Names, keepLiveName);
    }
    CCommand m_Command;
    CAudio_Data m_Live;
    CTransferSequence::SlotNames m_Names;
};

TEST_F(ReceiveStepsTest, StoredNamesFillSlotNamesAndSlotOneShowsTheId) {
    ReceiveResult r = Feed(Reply('S', 4, 0x55, NameBytes("Four", 12)));
    EXPECT_EQ(r.nameSlot, 4);
    EXPECT_FALSE(r.showDeviceId);
    // The name table is indexed from slot 1, so slot 4's name lands in entry 3.
    EXPECT_EQ(m_Names[3], "Four");
    r = Feed(Reply('S', 1, 0x55, NameBytes("One", 12)));
    EXPECT_TRUE(r.showDeviceId);
    // Feeding nothing gives nameSlot 0, so a name is reported once and never repeated on later
    // calls.
    EXPECT_EQ(Feed(Bytes{}).nameSlot, 0) << "the flag was cleared";
}

TEST_F(ReceiveStepsTest, LastChannelTakesEveryValueButNamesOver) {
    CAudio_Data device;
    device.GetIn(2).SetName("Vox");
    device.GetIn(2).SetDelay(700);
    device.GetIn(2).SetMode(1);
    device.GetIn(2).GetBand(1).SetFreqIndex(100);
    device.GetIn(2).GetBand(1).SetGainIndex(150);
    device.GetIn(2).GetBand(1).SetQIndex(20);
    CAudio_OutData& out = device.GetOut(7);
    out.SetGain(90);
    out.SetRoute(6);
    out.SetLimRelease(4);
    out.GetHighPass().SetFreqIndex(40);
    out.GetHighPass().SetSlope(3);
    out.GetBand(5).SetType(2);
    out.GetBand(5).SetSlope(1);
    out.GetBand(5).SetFreqIndex(200);
    out.GetBand(5).SetGainIndex(260);

    // The live name comes first, and then the twelve records. Only the record for channel 11
    // completes the set.
    Feed(Reply('S', 0, 0x55, NameBytes("Live one", 12)));
    for (int ch = 0; ch < 11; ++ch)
        EXPECT_FALSE(
            Feed(Reply('S', 0, static_cast<std::uint8_t>(ch), RecordOf(device, ch))).liveTakenOver);
    EXPECT_TRUE(Feed(Reply('S', 0, 11, RecordOf(device, 11))).liveTakenOver);

    EXPECT_EQ(m_Live.GetName(), "Live one");
    // Channel names from the device are not taken over, so input C keeps its default name.
    EXPECT_EQ(m_Live.GetIn(2).GetName(), CAudio_Data().GetIn(2).GetName()) << "names stay";
    EXPECT_EQ(m_Live.GetIn(2).GetDelay(), 700);
    EXPECT_EQ(m_Live.GetIn(2).GetMode(), 1);
    EXPECT_EQ(m_Live.GetIn(2).GetBand(1).GetFreqIndex(), 100);
    EXPECT_EQ(m_Live.GetIn(2).GetBand(1).GetGainCode(), 150);
    EXPECT_EQ(m_Live.GetIn(2).GetBand(1).GetQCode(), 20);
    EXPECT_EQ(m_Live.GetOut(7).GetGain(), 90);
    EXPECT_EQ(m_Live.GetOut(7).GetRoute(), 6);
    EXPECT_EQ(m_Live.GetOut(7).GetLimRelease(), 4);
    EXPECT_EQ(m_Live.GetOut(7).GetHighPass().GetStoredIndex(), 40);
    EXPECT_EQ(m_Live.GetOut(7).GetHighPass().GetSlope(), 3);
    EXPECT_EQ(m_Live.GetOut(7).GetBand(5).GetType(), 2);
    EXPECT_EQ(m_Live.GetOut(7).GetBand(5).GetSlope(), 1);
    EXPECT_EQ(m_Live.GetOut(7).GetBand(5).GetGainCode(), 260);
    // The taken-over band comes in with bypass 0.
    EXPECT_EQ(m_Live.GetOut(7).GetBand(5).GetBypass(), 0);
}

TEST_F(ReceiveStepsTest, CurrentProgramKeepsTheLiveName) {
    CAudio_Data device;
    m_Live.SetName("Recalled");
    Feed(Reply('S', 0, 0x55, NameBytes("Other", 12)));
    // With keepLiveName set, the received name "Other" is dropped and the recalled name stays.
    for (int ch = 0; ch < 12; ++ch)
        Feed(Reply('S', 0, static_cast<std::uint8_t>(ch), RecordOf(device, ch)), true);
    EXPECT_EQ(m_Live.GetName(), "Recalled");
}

TEST_F(ReceiveStepsTest, OnlyAVanishedDeviceCountsAsLineLost) {
    // Only the error event carrying the I/O error flag, shifted by kSerialErrorShift, counts as a
    // lost line. A framing error, a received-character event, or the flag without the error event
    // does not.
    const std::vector<std::pair<std::uint32_t, bool>> cases = {
        {EV_ERR | (CE_IOE << kSerialErrorShift), true},
        {EV_ERR | (CE_FRAME << kSerialErrorShift), false},
        {EV_RXCHAR, false},
        {CE_IOE << kSerialErrorShift, false}, // flags without the error event
    };
    for (const auto& [event, lost] : cases)
        EXPECT_EQ(CReceiveSteps::Handle(m_Command, event, m_Live, m_Names, false).lineLost, lost)
            << std::hex << event;
}

} // namespace
