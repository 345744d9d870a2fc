#include "sim/FrameLog.h"

#include "comm/Trace/CTraceLine.h"

namespace dspsim {

FrameLog::FrameLog(const std::string& path) : m_out(path, std::ios::app) {}

std::string FrameLog::Describe(bool toDevice, std::span<const std::uint8_t> frame) {
    std::string text;
    CTraceLine::AppendBody(text, toDevice ? TraceDirection::ToDevice : TraceDirection::FromDevice,
                           TraceKind::Frame, frame);
    return text;
}

void FrameLog::Incoming(const SimFrame& frame, std::string_view note) {
    Line(Describe(true, frame.Encode()));
    if (!note.empty()) {
        Note(note);
    }
}

void FrameLog::Outgoing(std::span<const std::uint8_t> wire, std::string_view note) {
    Line(Describe(false, wire));
    if (!note.empty()) {
        Note(note);
    }
}

void FrameLog::Note(std::string_view text) {
    Line(std::string("--- ").append(text));
}

void FrameLog::Line(std::string_view text) {
    std::string line;
    CTraceLine::AppendTime(line, CTraceLine::NowMicros());
    line += ' ';
    line += text;
    line += '\n';
    m_out << line;
    m_out.flush();
}

} // namespace dspsim
