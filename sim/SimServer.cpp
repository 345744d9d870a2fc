/*
 * Runs the simulator as a process. It blocks SIGINT and SIGTERM and reads them through a signalfd,
 * loads unit memory from the optional state file, opens a pseudo-terminal line, publishes its path
 * and then loops on ppoll. Each pass hands expired or newly read bytes to SimProcessor, writes
 * what OutputScheduler says is due and keeps three timers: the delayed save after memory changes,
 * the reader's frame deadline and the hang-up wait. The loop ends on a signal, a hang-up or a
 * failed read, write or poll, and a pending save is then written and the registration removed
 * before the exit code is returned.
 */
#include "sim/SimServer.h"

#include "sim/FileDescriptor.h"
#include "sim/FrameLog.h"
#include "sim/OutputScheduler.h"
#include "sim/PortRegistration.h"
#include "sim/PtyLine.h"
#include "sim/RegistryDirectory.h"
#include "sim/SimProcessor.h"
#include "sim/StateFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <memory>
#include <poll.h>
#include <random>
#include <set>
#include <sys/signalfd.h>

namespace dspsim {
namespace {

using Clock = std::chrono::steady_clock;

// Edits come in bursts while the operator drags; the file is written once things settle.
constexpr std::chrono::milliseconds kSaveDelay{500};
// Most bytes taken from the line in one read; more simply wait for the next pass.
constexpr std::size_t kReadChunk = 4096;
// Closing the line throws away what the console has not read, so a hang-up waits for that
// (a little while at most, checking at this interval).
constexpr std::chrono::milliseconds kHangUpGrace{1000};
// How often the loop wakes to see whether the console has read the last bytes.
constexpr std::chrono::milliseconds kHangUpCheck{10};
// The terminal moves written bytes to the reading side a moment later; before that they do not
// show as unread yet.
constexpr std::chrono::milliseconds kHangUpSettle{50};

// Joins IDs with commas, e.g. {1, 3, 7} gives "1,3,7" and an empty list gives "".
std::string IdList(const std::vector<std::uint8_t>& ids) {
    std::string list;
    for (const std::uint8_t id : ids) {
        list += (list.empty() ? "" : ",") + std::to_string(id);
    }
    return list;
}

// A unit whose ID was changed over the line keeps its new ID in the state file: say so, since
// the command line named others.
void NoteMovedIds(const SimOptions& options, const std::vector<UnitMemory>& served) {
    std::vector<std::uint8_t> ids;
    for (const UnitMemory& unit : served) {
        ids.push_back(unit.deviceId);
    }
    // Nothing is printed when the served IDs match the option list in value and order.
    if (ids == options.ids) {
        return;
    }
    std::cerr << "dspsim: serving IDs " << IdList(ids) << " (from " << options.stateFile;
    if (options.idsGiven) {
        std::cerr << "; --ids " << IdList(options.ids) << " ignored";
    }
    std::cerr << ")\n";
}

// Memory for each served unit, plus the units of the state file that are not served this time
// (they are written back untouched).
struct Memory {
    // One entry per --ids key, in the same order.
    std::vector<UnitMemory> served;
    // Kept aside and appended unchanged on every save.
    std::vector<StateFile::StoredUnit> others;
};

// Prints a reason and returns nothing whenever going on could overwrite a state file it could not
// read, or leave two units on one ID.
std::optional<Memory> LoadMemory(const SimOptions& options, const StateFile* file) {
    std::vector<StateFile::StoredUnit> loaded;
    if (file != nullptr) {
        // Refused now, before anything is read, renamed or left unsaved.
        std::string unusable;
        // Checked before Load, so an unusable path is refused before the file is read or set
        // aside.
        if (!file->CheckUsable(unusable)) {
            std::cerr << "dspsim: cannot keep the state in " << unusable << '\n';
            return std::nullopt;
        }
        auto result = file->Load();
        switch (result.status) {
        case StateFile::Status::Missing:
            break;
        case StateFile::Status::Loaded:
            loaded = std::move(result.units);
            break;
        case StateFile::Status::Damaged: {
            std::cerr << "dspsim: state file not loaded: " << result.message << '\n';
            std::string error;
            // A damaged file is moved aside before fresh units start; if that fails, the run stops
            // rather than overwrite it on the first save.
            const auto aside = file->SetAside(error);
            if (!aside) {
                std::cerr << "dspsim: " << error << "; refusing to write over it\n";
                return std::nullopt;
            }
            std::cerr << "dspsim: the damaged file is kept as " << aside->string()
                      << "; starting with fresh units\n";
            break;
        }
        case StateFile::Status::Unreadable:
            std::cerr << "dspsim: " << result.message << "; refusing to write over it\n";
            return std::nullopt;
        case StateFile::Status::NotRegular:
            std::cerr << "dspsim: cannot keep the state in " << result.message << '\n';
            return std::nullopt;
        }
    }

    Memory memory;
    std::set<std::uint8_t> ids;
    // Units are matched by key, the ID they started with, not by their current deviceId; a key
    // absent from the file starts a fresh unit.
    for (const std::uint8_t key : options.ids) {
        const auto it = std::find_if(loaded.begin(), loaded.end(),
                                     [key](const auto& u) { return u.key == key; });
        memory.served.push_back(it != loaded.end() ? it->memory : UnitMemory(key));
        // The check is on current IDs: if the file moved the unit with key 1 to ID 2 and key 2
        // starts fresh on ID 2, two units would answer to 2 and the run is refused.
        if (!ids.insert(memory.served.back().deviceId).second) {
            std::cerr << "dspsim: two units would answer to ID "
                      << int{memory.served.back().deviceId}
                      << " (the state file moved one of them there)\n";
            return std::nullopt;
        }
    }
    // Only loaded units whose key is not served this time are kept; served ones are written back
    // from live memory in save.
    for (auto& unit : loaded) {
        if (std::find(options.ids.begin(), options.ids.end(), unit.key) == options.ids.end()) {
            memory.others.push_back(std::move(unit));
        }
    }
    return memory;
}

} // namespace

int SimServer::Run() {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocking must come before signalfd so the signals queue for the descriptor rather than end
    // the process; ppoll below gets no mask, so they stay blocked while it waits.
    if (::sigprocmask(SIG_BLOCK, &stopSignals, nullptr) != 0) {
        std::cerr << "dspsim: cannot block signals: " << std::strerror(errno) << '\n';
        return 1;
    }
    FileDescriptor signals(::signalfd(-1, &stopSignals, SFD_NONBLOCK | SFD_CLOEXEC));
    if (!signals.IsOpen()) {
        std::cerr << "dspsim: cannot watch for signals: " << std::strerror(errno) << '\n';
        return 1;
    }

    std::unique_ptr<StateFile> stateFile;
    if (!m_options.stateFile.empty()) {
        stateFile = std::make_unique<StateFile>(m_options.stateFile);
    }
    auto memory = LoadMemory(m_options, stateFile.get());
    if (!memory) {
        return 1;
    }
    NoteMovedIds(m_options, memory->served);

    std::unique_ptr<FrameLog> log;
    if (!m_options.logFile.empty()) {
        log = std::make_unique<FrameLog>(m_options.logFile);
        if (!log->IsOpen()) {
            std::cerr << "dspsim: cannot use the log " << log->Error() << '\n';
            return 1;
        }
    }

    // Without --seed a fresh random seed is drawn, so runs differ.
    const std::uint32_t seed = m_options.seed.value_or(std::random_device{}());
    SimProcessor processor(memory->served, m_options.faults, seed, m_options.twins);
    processor.SetLog(log.get());
    OutputScheduler output(m_options.paceAtLineSpeed);

    PtyLine line;
    if (!line.IsOpen()) {
        std::cerr << "dspsim: " << line.Error() << '\n';
        return 1;
    }

    std::unique_ptr<PortRegistration> registration;
    std::string why;
    // A registration that cannot be prepared or published is reported but not fatal; the line is
    // still served, only not listed.
    if (const auto dir = RegistryDirectory::Prepare(why)) {
        registration = std::make_unique<PortRegistration>(*dir, line.DevicePath());
        if (!registration->Publish(processor.Ids(), why)) {
            std::cerr << "dspsim: " << why << '\n';
            registration.reset();
        }
    } else {
        std::cerr << "dspsim: not registering the port: " << why << '\n';
    }

    std::cout << "dspsim: serving IDs " << IdList(processor.Ids()) << " on " << line.DevicePath()
              << std::endl;
    if (!m_options.twins.empty()) {
        std::cout << "dspsim: IDs served twice, replies colliding: " << IdList(m_options.twins)
                  << std::endl;
    }
    if (log) {
        log->Note("serving IDs " + IdList(processor.Ids()) + " on " + line.DevicePath());
    }

    // Pairs memory i with options.ids[i], which relies on Memories keeping the order of served,
    // then appends the unserved units; a failed save is reported and the loop goes on.
    const auto save = [&]() {
        if (!stateFile) {
            return;
        }
        std::vector<StateFile::StoredUnit> units;
        const auto memories = processor.Memories();
        for (std::size_t i = 0; i < memories.size(); ++i) {
            units.push_back({m_options.ids[i], memories[i]});
        }
        units.insert(units.end(), memory->others.begin(), memory->others.end());
        std::string error;
        if (!stateFile->Save(units, error)) {
            std::cerr << "dspsim: " << error << '\n';
        }
    };

    bool savePending = false;
    Clock::time_point saveAt{};
    bool hangUpPending = false;
    std::optional<Clock::time_point> hangUpAt;
    bool writeBlocked = false;
    int exitCode = 0;

    // Queues every piece and starts the save timer only when none is pending, so a burst of edits
    // is saved once, kSaveDelay after the first. It republishes the IDs when one changed and
    // latches a hang-up request.
    const auto take = [&](SimProcessor::Output out, Clock::time_point now) {
        for (const auto& piece : out.pieces) {
            output.Push(piece.bytes, piece.gapBefore, now);
        }
        if (out.memoryChanged && !savePending) {
            savePending = true;
            saveAt = now + kSaveDelay;
        }
        if (out.idsChanged && registration) {
            std::string error;
            if (!registration->Publish(processor.Ids(), error)) {
                std::cerr << "dspsim: " << error << '\n';
            }
        }
        hangUpPending = hangUpPending || out.hangUp;
    };

    for (;;) {
        auto now = Clock::now();
        // Deadlines are handled before writing, so any reply they produce can go out in the same
        // pass.
        if (const auto deadline = processor.Deadline(); deadline && now >= *deadline) {
            take(processor.Expire(now), now);
        }
        if (!writeBlocked) {
            const auto due = output.Due(now);
            if (!due.empty()) {
                // The scheduler drops only the bytes actually written, so a partial write leaves
                // the rest due.
                const ssize_t n = ::write(line.Fd(), due.data(), due.size());
                if (n > 0) {
                    output.Consume(static_cast<std::size_t>(n));
                }
                // A short write or EAGAIN sets writeBlocked, and the loop then waits for POLLOUT
                // instead of retrying at once; any other errno ends the run.
                if (n < static_cast<ssize_t>(due.size())) {
                    if (n < 0 && errno != EAGAIN && errno != EINTR) {
                        std::cerr << "dspsim: write to the line failed: " << std::strerror(errno)
                                  << '\n';
                        exitCode = 1;
                        break;
                    }
                    writeBlocked = true;
                }
            }
        }
        // The hang-up wait starts only when nothing is left to write, and its start time is
        // recorded once.
        if (hangUpPending && output.Empty() && !hangUpAt) {
            hangUpAt = now;
        }
        // Waits at least kHangUpSettle, then closes once the console has read everything or
        // kHangUpGrace has passed since the start.
        if (hangUpAt && now >= *hangUpAt + kHangUpSettle &&
            (line.Unread() == 0 || now >= *hangUpAt + kHangUpGrace)) {
            line.HangUp();
            std::cout << "dspsim: line closed after " << m_options.faults.hangupAfter << " requests"
                      << std::endl;
            break;
        }
        if (savePending && now >= saveAt) {
            save();
            savePending = false;
        }

        // The wake time is the earliest of the save, the reader deadline, the hang-up check and
        // the next due output; with none of them ppoll waits with no timeout.
        std::optional<Clock::time_point> wake;
        if (savePending) {
            wake = saveAt;
        }
        const auto earliest = [&wake](std::optional<Clock::time_point> t) {
            if (t && (!wake || *t < *wake)) {
                wake = t;
            }
        };
        earliest(processor.Deadline());
        if (hangUpAt) {
            earliest(now + kHangUpCheck);
        }
        // While writing is blocked, the scheduler's times are left out, since only POLLOUT lets
        // writing go on.
        if (!writeBlocked) {
            earliest(output.NextDue());
        }
        timespec timeout{};
        timespec* timeoutPtr = nullptr;
        if (wake) {
            // A time already passed gives a zero wait, so ppoll returns at once.
            const auto wait = std::max(Clock::duration::zero(), *wake - now);
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
            timeout.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
            timeout.tv_nsec = static_cast<long>(ns % 1'000'000'000);
            timeoutPtr = &timeout;
        }

        std::array<pollfd, 2> fds{};
        fds[0] = {signals.Get(), POLLIN, 0};
        fds[1] = {line.Fd(), static_cast<short>(POLLIN | (writeBlocked ? POLLOUT : 0)), 0};
        if (::ppoll(fds.data(), fds.size(), timeoutPtr, nullptr) < 0) {
            if (errno == EINTR) {
                continue;
            }
            std::cerr << "dspsim: poll failed: " << std::strerror(errno) << '\n';
            exitCode = 1;
            break;
        }
        // Any readable signal ends the loop, even if reading its siginfo came up short; the log
        // then leaves out the number.
        if ((fds[0].revents & POLLIN) != 0) {
            signalfd_siginfo info{};
            const bool named = ::read(signals.Get(), &info, sizeof info) ==
                               static_cast<ssize_t>(sizeof info);
            if (log) {
                log->Note(named ? "stopping on signal " + std::to_string(info.ssi_signo)
                                : std::string("stopping on a signal"));
            }
            break;
        }
        // Clearing the flag lets the next pass write what is due again.
        if ((fds[1].revents & POLLOUT) != 0) {
            writeBlocked = false;
        }
        if ((fds[1].revents & POLLIN) != 0) {
            std::array<std::uint8_t, kReadChunk> buffer{};
            const ssize_t n = ::read(line.Fd(), buffer.data(), buffer.size());
            if (n > 0) {
                // The clock is read again after the read, so the frame reader sees when the bytes
                // arrived rather than when the pass began.
                now = Clock::now();
                take(processor.Receive(std::span(buffer.data(), static_cast<std::size_t>(n)), now),
                     now);
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                std::cerr << "dspsim: read from the line failed: " << std::strerror(errno) << '\n';
                exitCode = 1;
                break;
            }
        } else if ((fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            // The simulator holds the terminal's other end, so this is not a console leaving.
            std::cerr << "dspsim: the line failed\n";
            exitCode = 1;
            break;
        }
    }

    // Saves edits whose delay had not run out yet, on every way out of the loop.
    if (savePending) {
        save();
    }
    if (registration) {
        registration->Remove();
    }
    return exitCode;
}

} // namespace dspsim
