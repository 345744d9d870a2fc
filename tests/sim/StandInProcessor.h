#pragma once

// A processor stand-in of the tests' own, apart from dspsim: a pseudo-terminal whose far end a
// thread serves from the frame tables alone. It keeps what it is sent (records, names, its IDs)
// and answers at once, without the line's pace. Its ways of misbehaving are the ones dspsim
// does not have: answering in another processor's name, and three 0xFF before each answer.

#include "SimClient.h"

#include <atomic>
#include <cstdint>
#include <fcntl.h>
#include <map>
#include <optional>
#include <poll.h>
#include <stdlib.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace standin {

using simtest::Bytes;
using simtest::Frame;

struct Options {
    std::vector<std::uint8_t> ids = {1}; // the processors on the line
    int preamble = 1;                    // 0xFF bytes before each answer
    // Every request is answered as a processor with the asked ID would answer it, but from the
    // next ID (250 wraps to 1): another unit's reply for every request.
    bool answerFromNextId = false;
    bool loopback = false; // no processor: every byte goes straight back
};

class StandInProcessor {
public:
    explicit StandInProcessor(Options options) : m_Options(std::move(options)) {
        for (const std::uint8_t id : m_Options.ids)
            m_Units.emplace(id, Unit{});
        m_nMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        char name[128] = {};
        if (m_nMaster < 0 || ::grantpt(m_nMaster) != 0 || ::unlockpt(m_nMaster) != 0 ||
            ::ptsname_r(m_nMaster, name, sizeof name) != 0)
            return;
        // Held open (raw) for the whole test, so that a console closing the port is no hang-up.
        m_nPeer = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        termios tio{};
        if (m_nPeer < 0 || ::tcgetattr(m_nPeer, &tio) != 0)
            return;
        ::cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        if (::tcsetattr(m_nPeer, TCSANOW, &tio) != 0)
            return;
        m_strPath = name;
        m_Thread = std::thread([this] { Serve(); });
    }
    ~StandInProcessor() {
        m_bStop = true;
        if (m_Thread.joinable())
            m_Thread.join();
        for (const int fd : {m_nPeer, m_nMaster})
            if (fd >= 0)
                ::close(fd);
    }
    StandInProcessor(const StandInProcessor&) = delete;
    StandInProcessor& operator=(const StandInProcessor&) = delete;

    // The port to open; empty when the pseudo-terminal could not be made.
    const std::string& Path() const { return m_strPath; }
    // Requests taken so far (for a test that wants to see the line was used).
    int Requests() const { return m_nRequests.load(); }

private:
    static constexpr std::uint8_t kNameChannel = 0x55;
    static constexpr std::size_t kInputRecord = 50, kOutputRecord = 62, kNameBytes = 12;
    static constexpr int kSlots = 31; // 0: the running settings, 1..30 stored

    struct Unit {
        // Records by (slot, channel), names by slot: all zero until something is stored.
        std::map<std::pair<int, int>, Bytes> records;
        std::map<int, Bytes> names;
    };
    static std::size_t RecordSize(int channel) {
        return channel < 4 ? kInputRecord : kOutputRecord;
    }

    Bytes& Record(Unit& u, int slot, int channel) {
        Bytes& r = u.records[{slot, channel}];
        if (r.empty())
            r.assign(RecordSize(channel), 0);
        return r;
    }

    // The answer of the processor with ID `id`, or none.
    std::optional<Frame> Answer(std::uint8_t id, Unit& u, const Frame& q) {
        Frame a;
        a.device = id;
        const bool channelOk = q.channel < 12;
        const bool slotOk = q.slot < kSlots;
        switch (q.code) {
        case 'Q': // read the running settings, or recall a slot into them first
            if (!channelOk || !slotOk)
                return std::nullopt;
            if (q.slot != 0)
                Record(u, 0, q.channel) = Record(u, q.slot, q.channel);
            a.code = 'S';
            a.slot = q.slot;
            a.channel = q.channel;
            a.payload = Record(u, q.slot, q.channel);
            return a;
        case 'w':
            if (!slotOk)
                return std::nullopt;
            a.slot = q.slot;
            a.channel = q.channel;
            if (q.channel == kNameChannel) {
                a.code = 'S';
                Bytes& name = u.names[q.slot];
                if (name.empty())
                    name.assign(kNameBytes, ' ');
                a.payload = name;
                return a;
            }
            if (!channelOk)
                return std::nullopt;
            a.code = 'w';
            a.payload = Record(u, q.slot, q.channel);
            return a;
        case 'X': {
            const bool name = q.channel == kNameChannel && q.payload.size() == kNameBytes;
            const bool record = channelOk && q.payload.size() == RecordSize(q.channel);
            a.code = slotOk && (name || record) ? 'T' : 'U';
            if (a.code == 'T' && name)
                u.names[q.slot] = q.payload;
            else if (a.code == 'T')
                Record(u, q.slot, q.channel) = q.payload;
            return a;
        }
        case 'R':
            a.code = 'T';
            return a;
        case 'W':
            a.code = 'W';
            a.payload.assign(12, 30);
            return a;
        case 'u':
            a.code = 'u';
            a.payload.assign(50, ' ');
            a.payload[0] = 'S';
            a.payload[25] = 'I';
            return a;
        case 's':
            a.code = 's';
            a.payload = {id};
            return a;
        case 't':
            if (q.payload.size() != 1 || q.payload[0] < 1 || q.payload[0] > 250)
                return std::nullopt;
            a.code = 't';
            a.device = q.payload[0]; // answered under the new ID
            a.payload = {q.payload[0]};
            return a;
        default:
            return std::nullopt;
        }
    }

    std::optional<Frame> Handle(const Frame& q) {
        if (m_Options.answerFromNextId) {
            auto a = Answer(q.device, m_Units[q.device], q);
            if (a)
                a->device = static_cast<std::uint8_t>(a->device % 250 + 1);
            return a;
        }
        const auto unit = m_Units.find(q.device);
        if (unit == m_Units.end())
            return std::nullopt;
        if (q.code == 't' && q.payload.size() == 1 && m_Units.count(q.payload[0]) != 0 &&
            q.payload[0] != q.device)
            return std::nullopt; // that ID is taken
        auto a = Answer(q.device, unit->second, q);
        if (a && q.code == 't') {
            Unit moved = std::move(unit->second);
            m_Units.erase(unit);
            m_Units[a->device] = std::move(moved);
        }
        return a;
    }

    void Reply(const Frame& a) {
        // Encoded behind three 0xFF, as the console sends: as many as asked for instead.
        constexpr std::size_t kEncodedPreamble = 3;
        Bytes wire(static_cast<std::size_t>(m_Options.preamble), 0xFF);
        const Bytes encoded =
            simtest::Encode(a.code, a.device, a.slot, a.channel, a.item, a.payload);
        wire.insert(wire.end(), encoded.begin() + kEncodedPreamble, encoded.end());
        Write(wire);
    }

    void Write(const Bytes& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_nMaster, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                continue;
            }
            pollfd p{m_nMaster, POLLOUT, 0};
            if (::poll(&p, 1, 1000) <= 0)
                return;
        }
    }

    // Frames are found as the console's parser finds them: 0xFF then 0xA5, the length byte, the
    // checksum and the end byte; anything else is skipped.
    void Parse() {
        for (;;) {
            std::size_t start = 1;
            while (start < m_In.size() && !(m_In[start - 1] == 0xFF && m_In[start] == 0xA5))
                ++start;
            if (start >= m_In.size()) {
                // Keep a trailing 0xFF: the start byte may follow in the next read.
                const bool ff = !m_In.empty() && m_In.back() == 0xFF;
                m_In.assign(ff ? 1 : 0, 0xFF);
                return;
            }
            m_In.erase(m_In.begin(), m_In.begin() + static_cast<std::ptrdiff_t>(start));
            if (m_In.size() < 7 || m_In.size() < m_In[6] + 9u)
                return;
            const std::size_t length = m_In[6] + 9u;
            std::uint8_t sum = 0;
            for (std::size_t i = 1; i + 2 < length; ++i)
                sum ^= m_In[i];
            if (m_In[length - 1] == 0xAA && m_In[length - 2] == sum) {
                const auto end = m_In.begin() + static_cast<std::ptrdiff_t>(length - 2);
                Frame q;
                q.code = m_In[1];
                q.device = m_In[2];
                q.slot = m_In[3];
                q.channel = m_In[4];
                q.item = m_In[5];
                q.payload.assign(m_In.begin() + 7, end);
                ++m_nRequests;
                if (const auto a = Handle(q))
                    Reply(*a);
            }
            m_In.erase(m_In.begin(), m_In.begin() + static_cast<std::ptrdiff_t>(length));
        }
    }

    void Serve() {
        constexpr int kStopCheckMs = 20;
        while (!m_bStop) {
            pollfd p{m_nMaster, POLLIN, 0};
            if (::poll(&p, 1, kStopCheckMs) <= 0)
                continue;
            std::uint8_t buffer[512];
            const ssize_t n = ::read(m_nMaster, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            if (m_Options.loopback) {
                Write(Bytes(buffer, buffer + n));
                continue;
            }
            m_In.insert(m_In.end(), buffer, buffer + n);
            Parse();
        }
    }

    Options m_Options;
    std::map<std::uint8_t, Unit> m_Units;
    Bytes m_In;
    int m_nMaster = -1;
    int m_nPeer = -1;
    std::string m_strPath;
    std::thread m_Thread;
    std::atomic<int> m_nRequests{0};
    std::atomic<bool> m_bStop{false};
};

} // namespace standin
