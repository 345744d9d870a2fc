#include "sim/FrameLog.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace dspsim {

FrameLog::FrameLog(const std::string& path) : m_out(path, std::ios::app) {}

std::string FrameLog::Describe(const SimFrame& frame) {
    std::array<char, 64> head{};
    const bool printable = frame.code >= 0x20 && frame.code < 0x7F;
    std::snprintf(head.data(), head.size(), "%c(0x%02X) dev=%u slot=%u ch=%u item=%u len=%zu",
                  printable ? static_cast<char>(frame.code) : '?', frame.code, frame.device,
                  frame.slot, frame.channel, frame.item, frame.payload.size());
    std::string text = head.data();
    if (!frame.payload.empty()) {
        text += ':';
    }
    for (const std::uint8_t b : frame.payload) {
        std::array<char, 4> hex{};
        std::snprintf(hex.data(), hex.size(), " %02X", b);
        text += hex.data();
    }
    return text;
}

void FrameLog::Incoming(const SimFrame& frame, std::string_view note) {
    Line("in ", Describe(frame), note);
}

void FrameLog::Outgoing(const SimFrame& frame, std::string_view note) {
    Line("out", Describe(frame), note);
}

void FrameLog::Note(std::string_view text) {
    Line("---", text, {});
}

void FrameLog::Line(std::string_view direction, std::string_view text, std::string_view note) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    std::array<char, 32> stamp{};
    std::snprintf(stamp.data(), stamp.size(), "%02d:%02d:%02d.%03lld", local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<long long>(millis));
    m_out << stamp.data() << ' ' << direction << ' ' << text;
    if (!note.empty()) {
        m_out << "  [" << note << ']';
    }
    m_out << '\n';
    m_out.flush();
}

} // namespace dspsim
