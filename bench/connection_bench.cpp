// A full opening transfer ("Device->PC") against the simulator at 9600 baud through the real
// window, timers and pseudo-terminal, in Standard (arg 0) and Fast (arg 1) line pacing: wall
// time and pacing ticks until "Successful". The line itself carries the transfer's 2,060 bytes
// in about 2.2 s. The second argument 1 reaches the simulator as rfc2217://127.0.0.1:PORT through
// a real ser2net (skipped where ser2net is not installed).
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

void BM_FullConnectionAt9600Baud(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "connection_bench";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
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

} // namespace
