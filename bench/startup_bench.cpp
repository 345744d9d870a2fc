// Start to first painted window, and resident memory then, of the console beside a minimal Qt
// window and that window with one label: each program is started in turn with the first-paint
// probe on, and the medians of the runs are printed with their ratios. Runs on the display the
// environment names (QT_QPA_PLATFORM, DISPLAY), e.g. QT_QPA_PLATFORM=offscreen, or an Xvfb
// started with -noreset. Usage: startup_bench [runs] [other program with the probe]...
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr long long kNsPerMs = 1'000'000;
constexpr int kDefaultRuns = 11;

struct Sample {
    double ms = 0;
    double rssMb = 0;
    double cpuMs = 0; // user and system time of the whole run, the exit included
};

long long MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

// One start of `program`; false when it did not write its reading.
bool RunOnce(const std::string& program, const std::filesystem::path& out, Sample& sample) {
    std::filesystem::remove(out);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind("DSP_FIRST_PAINT_FILE=", 0) != 0)
            env.emplace_back(*e);
    env.push_back("DSP_FIRST_PAINT_FILE=" + out.string());
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};

    const long long start = MonotonicNs();
    // Qt's warnings about the display are no part of the table.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    sample.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    long long painted = 0;
    long rssKb = 0;
    std::ifstream in(out);
    if (!(in >> painted >> rssKb))
        return false;
    sample.ms = static_cast<double>(painted - start) / kNsPerMs;
    sample.rssMb = static_cast<double>(rssKb) / 1024.0;
    return true;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char* argv[]) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
    // Further programs carrying the probe (another build of the console, say) are measured
    // in the same run, each against the minimal window.
    std::vector<std::pair<std::string, std::string>> programs{
        {"minimal Qt window", STARTUP_MINIMAL_PATH},
        {"one-label window", STARTUP_LABEL_PATH},
        {"dspconsole", DSPCONSOLE_PATH}};
    for (int i = 2; i < argc; ++i)
        programs.emplace_back(argv[i], argv[i]);
    const std::filesystem::path out = std::filesystem::temp_directory_path() /
                                      ("startup_bench_" + std::to_string(getpid()) + ".txt");
    std::vector<std::vector<double>> ms(programs.size());
    std::vector<std::vector<double>> rss(programs.size());
    std::vector<std::vector<double>> cpu(programs.size());
    // One warm-up start of each, so that neither pays for a cold page cache.
    for (int r = -1; r < runs; ++r) {
        for (std::size_t p = 0; p < programs.size(); ++p) {
            Sample s;
            if (!RunOnce(programs[p].second, out, s)) {
                std::cerr << "startup_bench: " << programs[p].second
                          << " gave no first-paint reading\n";
                return EXIT_FAILURE;
            }
            if (r >= 0) {
                ms[p].push_back(s.ms);
                rss[p].push_back(s.rssMb);
                cpu[p].push_back(s.cpuMs);
            }
        }
    }
    std::filesystem::remove(out);
    std::printf("%d runs each, medians\n%-20s %14s %12s %8s\n", runs, "program", "first paint ms",
                "VmRSS MB", "CPU ms");
    for (std::size_t p = 0; p < programs.size(); ++p)
        std::printf("%-20s %14.1f %12.1f %8.1f\n", programs[p].first.c_str(), Median(ms[p]),
                    Median(rss[p]), Median(cpu[p]));
    for (std::size_t p = 1; p < programs.size(); ++p)
        std::printf("%s / minimal: time %.2fx, memory %.2fx\n", programs[p].first.c_str(),
                    Median(ms[p]) / Median(ms[0]), Median(rss[p]) / Median(rss[0]));
    return EXIT_SUCCESS;
}
