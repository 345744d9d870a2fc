// Cost per frame of the traffic monitor. The parser's own work (and what a dispatched record
// costs the model) is measured alone and with the tap set, so the difference is the recording:
// decode and ring append. With the window open the table takes new rows in batches (one refresh
// per 100 ms, about ten frames of a busy line) and repaints once per refresh. Goal: well under
// 20 us per frame; a frame takes 10 ms and more at 9600 baud.
#include "comm/CCommand.h"
#include "comm/CTrafficLog.h"
#include "dialogs/CTrafficMonitor.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdint>
#include <vector>

namespace {

constexpr int kFramesPerRefresh = 10;

// A frame as the processor sends it, with its preamble byte.
std::vector<std::uint8_t> OnTheLine(std::uint8_t code, std::uint8_t channel, int payload) {
    std::vector<std::uint8_t> f{0xFF, 0xA5, code, 1, 0, channel, 0,
                                static_cast<std::uint8_t>(payload)};
    for (int i = 0; i < payload; ++i)
        f.push_back(static_cast<std::uint8_t>(i * 7));
    std::uint8_t x = 0;
    for (std::size_t i = 2; i < f.size(); ++i)
        x ^= f[i];
    f.push_back(x);
    f.push_back(0xAA);
    return f;
}

const std::vector<std::uint8_t> kMeterReply = OnTheLine('W', 1, 12); // the steady traffic
const std::vector<std::uint8_t> kOutputRecord = OnTheLine('S', 7, 62); // the longest frame

// Decode and ring append of the longest frame, nothing else.
void BM_RecordFrame(benchmark::State& state) {
    CTrafficLog log;
    const std::span<const std::uint8_t> frame(kOutputRecord.data() + 1, kOutputRecord.size() - 1);
    for (auto _ : state)
        log.FrameReceived(frame);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordFrame);

void BM_ReceiveMeterReply(benchmark::State& state) {
    CCommand command;
    CTrafficLog log;
    if (state.range(0) != 0)
        command.SetTrafficTap(&log);
    for (auto _ : state)
        command.FeedBytes(kMeterReply);
    command.SetTrafficTap(nullptr);
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) != 0 ? "monitor recording" : "monitor closed");
}
BENCHMARK(BM_ReceiveMeterReply)->Arg(0)->Arg(1);

// One refresh of the open window: ten frames recorded and handed to its table, then (argument 1)
// scrolled and painted as the operator sees it. The paint is paid per refresh (ten a second at
// most), not per frame.
void BM_MonitorRefresh(benchmark::State& state) {
    const bool paint = state.range(0) != 0;
    CCommand command;
    CTrafficMonitor monitor(command);
    monitor.Open();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    for (auto _ : state) {
        for (int i = 0; i < kFramesPerRefresh; ++i)
            command.FeedBytes(kMeterReply);
        monitor.Refresh();
        if (paint)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    state.SetItemsProcessed(state.iterations() * kFramesPerRefresh);
    state.SetLabel(paint ? "table and paint" : "table only");
}
BENCHMARK(BM_MonitorRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
