// A full opening transfer ("Device->PC") against the simulator at 9600 baud through the real
// window, timers and pseudo-terminal, in Standard (arg 0) and Fast (arg 1) line pacing: wall
// time and pacing ticks until "Successful". The line itself carries the transfer's 2,060 bytes
// in about 2.2 s. The second argument 1 reaches the simulator as rfc2217://127.0.0.1:PORT through
// a real ser2net (skipped where ser2net is not installed). Then an A/B switch that changes
// every block of the program: frames and wall time until the processor has acknowledged the
// last one.
#include "app/CVexoDlg.h"
#include "dialogs/CConnectionDlg.h"
#include "platform/CUiPlatform.h"
#include "sim/Ser2netServer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Counts the pacing ticks the window handles.
class CountingDlg : public CVexoDlg {
public:
    void OnTimer(int id) override {
        if (id == kTimerSender && m_bConnected != 0)
            ++m_nPacingTicks;
        CVexoDlg::OnTimer(id);
    }
    int m_nPacingTicks = 0;
};

// dspsim on a pseudo-terminal; its first line names the device.
struct Sim {
    pid_t pid = -1;
    std::string port;
    Sim() {
        int out[2];
        if (::pipe(out) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::execl(DSPSIM_PATH, DSPSIM_PATH, "--ids", "1", "--baud", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        std::string line;
        char c = 0;
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(out[0]);
        const auto at = line.rfind(" on ");
        if (at != std::string::npos)
            port = line.substr(at + 4);
    }
    ~Sim() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

// One application for every benchmark of the program, made on first use.
void UseApplication() {
    static int argc = 1;
    static char name[] = "connection_bench";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
}

void BM_FullConnectionAt9600Baud(benchmark::State& state) {
    UseApplication();
    for (auto _ : state) {
        Sim sim;
        if (sim.port.empty()) {
            state.SkipWithError("dspsim did not start");
            return;
        }
        std::unique_ptr<nettest::Ser2net> server;
        std::string port = sim.port;
        std::string dir = (std::filesystem::temp_directory_path() / "conn-bench-XXXXXX").string();
        if (state.range(1) != 0) {
            const std::string ser2net = nettest::FindProgram("ser2net");
            if (ser2net.empty() || ::mkdtemp(dir.data()) == nullptr) {
                state.SkipWithError("ser2net is not installed");
                return;
            }
            const int tcp = nettest::FreePort();
            server = std::make_unique<nettest::Ser2net>(
                ser2net, dir, sim.port,
                std::vector<nettest::Ser2net::Accepter>{{"telnet(rfc2217),tcp", tcp}});
            port = "rfc2217://127.0.0.1:" + std::to_string(tcp);
        }
        CountingDlg dlg;
        dlg.SetFastPacing(state.range(0) != 0);
        QEventLoop loop;
        CUiPlatform::SetMessageBoxHandler(
            [&loop](QWidget*, const QString&, QMessageBox::Icon, const QString&) { loop.quit(); });
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        QElapsedTimer elapsed;
        elapsed.start();
        if (!dlg.ConnectTo(port, CConnectionDlg::DirectionDeviceToPc)) {
            state.SkipWithError("could not open the simulator's port");
            return;
        }
        loop.exec();
        state.SetIterationTime(static_cast<double>(elapsed.nsecsElapsed()) / 1e9);
        state.counters["pacing_ticks"] = dlg.m_nPacingTicks;
        CUiPlatform::SetMessageBoxHandler({});
        dlg.GetCommand().ClosePort();
        server.reset();
        if (state.range(1) != 0) {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    }
}
BENCHMARK(BM_FullConnectionAt9600Baud)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Every block of every channel different from what the processor runs.
void ChangeEverything(CAudio_Data& d) {
    for (int i = 0; i < d.GetInCount(); ++i) {
        d.GetIn(i).SetName("In" + std::to_string(i));
        d.GetIn(i).SetDelay(20 + i);
        for (int b = 0; b < 6; ++b)
            d.GetIn(i).GetBand(b).SetGainIndex(220 + b);
    }
    for (int o = 0; o < d.GetOutCount(); ++o) {
        CAudio_OutData& out = d.GetOut(o);
        out.SetName("Out" + std::to_string(o));
        out.SetGain(static_cast<std::uint8_t>(110 + o));
        out.SetLimThreshold(30);
        out.GetHighPass().SetFreqIndex(40);
        for (int b = 0; b < 6; ++b)
            out.GetBand(b).SetGainIndex(180 + b);
    }
}

// Runs the loop until done() holds, at most boundMs.
template <class Done> void RunUntil(Done done, int boundMs) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(boundMs, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_FullSwitchAt9600Baud(benchmark::State& state) {
    UseApplication();
    for (auto _ : state) {
        Sim sim;
        if (sim.port.empty()) {
            state.SkipWithError("dspsim did not start");
            return;
        }
        CountingDlg dlg;
        dlg.SetFastPacing(state.range(0) != 0);
        CUiPlatform::SetMessageBoxHandler([](QWidget*, const QString&, QMessageBox::Icon,
                                             const QString&) {});
        if (!dlg.ConnectTo(sim.port, CConnectionDlg::DirectionPcToDevice)) {
            state.SkipWithError("could not open the simulator's port");
            return;
        }
        CCommand& command = dlg.GetCommand();
        const auto drained = [&] { return command.IsQueueEmpty() && command.IsReady(); };
        RunUntil([&] { return drained() && !dlg.IsVerifying(); }, 60000);
        dlg.SwitchProgramAB(); // B: a copy of A
        ChangeEverything(dlg.GetData());
        const std::size_t queued = command.GetQueueSize();
        QElapsedTimer elapsed;
        elapsed.start();
        dlg.SwitchProgramAB(); // back to A: everything differs
        const std::size_t frames = command.GetQueueSize() - queued;
        RunUntil(drained, 120000);
        state.SetIterationTime(static_cast<double>(elapsed.nsecsElapsed()) / 1e9);
        state.counters["frames"] = static_cast<double>(frames);
        CUiPlatform::SetMessageBoxHandler({});
    }
}

BENCHMARK(BM_FullSwitchAt9600Baud)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
