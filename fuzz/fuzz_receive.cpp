// Arbitrary byte streams into the receive parser. The input is a sequence of reads: one byte
// giving the read's size (modulo 101, so 0 is a read that found nothing), then that many bytes.
#include "comm/CCommand.h"
#include "comm/ICommandOwner.h"
#include "comm/ISearchWindow.h"
#include "model/CAudio_Data.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace {

constexpr std::size_t kMaxRead = CCommand::kBufferSize;

class FuzzOwner : public ICommandOwner, public ISearchWindow {
public:
    explicit FuzzOwner(CCommand& command) : m_Command(command) {}
    void PostSerialNotification(std::uint32_t, std::intptr_t) override {}
    // The window takes received names and finished reads over, and may empty the queue.
    void OnLastProgramRead() override { m_Command.ClearQueue(); }
    void OnDeviceIdConfirmed() override { m_Command.QueueReadInterfaceNames(); }
    void OnOpenPortFailed(long, const std::string&) override {}
    void OnSearchAnswered() override { m_Command.SetSearchWindow(nullptr); }

private:
    CCommand& m_Command;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CAudio_Data live;
    CCommand command;
    FuzzOwner owner(command);
    command.SetOwner(&owner);
    command.SetSearchWindow(&owner);
    command.SetMeterTarget(&live);
    for (int i = 0; i < 3; ++i)
        command.QueueFrame(live.BuildMeterRequest(), true, i == 2, i);

    std::span<const std::uint8_t> input(data, size);
    while (!input.empty()) {
        const std::size_t want = input[0] % (kMaxRead + 1);
        input = input.subspan(1);
        const std::size_t count = std::min(want, input.size());
        command.FeedBytes(input.first(count));
        input = input.subspan(count);
        // The assembly buffer holds 100 bytes whatever the line sends.
        if (command.GetCollectedSize() > CCommand::kBufferSize)
            __builtin_trap();
        if (command.IsQueueEmpty())
            command.QueueFrame(live.BuildMeterRequest());
        if (command.IsNameReceived())
            command.ClearNameReceived();
        if (command.IsLiveComplete()) {
            live.CopyFrom(command.GetScratch());
            command.ClearLiveComplete();
        }
    }
    return 0;
}
