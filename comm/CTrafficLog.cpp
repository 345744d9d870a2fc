/*
 * Records line traffic in a fixed ring. Every tap call funnels into Append, which overwrites the
 * slot at m_nEnd modulo the capacity, copies up to kMaxBytes and decodes frames and damaged frames
 * into the record's meaning. Append also counts the record's kind and moves m_nBegin up once the
 * ring has wrapped. Record numbers only grow, so At and CaptureText map a number to its slot and
 * refuse any number that has been overwritten or cleared.
 */
#include "comm/CTrafficLog.h"

#include "comm/Trace/CTraceLine.h"

#include <algorithm>
#include <stdexcept>

namespace {
constexpr std::uint8_t kPreamble = 0xFF;
}

// A capacity of 0 is raised to 1, so the modulo in Append and At never divides by zero.
CTrafficLog::CTrafficLog(std::size_t capacity) : m_Ring(std::max<std::size_t>(capacity, 1)) {}

void CTrafficLog::FrameSent(std::span<const std::uint8_t> frame) {
    Append(TraceDirection::ToDevice, TraceKind::Frame, frame);
}

void CTrafficLog::FrameReceived(std::span<const std::uint8_t> frame) {
    Append(TraceDirection::FromDevice, TraceKind::Frame, frame);
}

// The asked device is set only after Append, which resets it to 0; while paused nothing is
// recorded.
void CTrafficLog::FrameFromOtherDevice(std::span<const std::uint8_t> frame, std::uint8_t asked) {
    if (TrafficRecord* r = Append(TraceDirection::FromDevice, TraceKind::Frame, frame))
        r->m_nAskedDevice = asked;
}

void CTrafficLog::FrameDamaged(std::span<const std::uint8_t> bytes, FrameDamage damage) {
    Append(TraceDirection::FromDevice, TraceKind::Damaged, bytes, damage);
}

void CTrafficLog::BytesDiscarded(std::span<const std::uint8_t> bytes) {
    // Trailing preamble bytes are dropped, and bytes that are only preamble leave no record at
    // all.
    while (!bytes.empty() && bytes.back() == kPreamble)
        bytes = bytes.first(bytes.size() - 1);
    if (!bytes.empty())
        Append(TraceDirection::FromDevice, TraceKind::Discarded, bytes);
}

TrafficRecord* CTrafficLog::Append(TraceDirection direction, TraceKind kind,
                                   std::span<const std::uint8_t> bytes, FrameDamage damage,
                                   std::int64_t timeMicros) {
    if (m_bPaused)
        return nullptr;
    // Once full, the slot picked holds the oldest record: with capacity 3, record 4 goes into slot
    // 1 over record 1, and Begin becomes 2.
    TrafficRecord& r = m_Ring[m_nEnd % m_Ring.size()];
    r.m_nTimeMicros = timeMicros != 0 ? timeMicros : CTraceLine::NowMicros();
    r.m_Direction = direction;
    r.m_Kind = kind;
    r.m_Damage = damage;
    // m_nCount keeps the full length, while m_nStored says how many bytes were actually copied.
    r.m_nCount = static_cast<std::uint32_t>(bytes.size());
    r.m_nStored = static_cast<std::uint8_t>(std::min(bytes.size(), TrafficRecord::kMaxBytes));
    std::copy_n(bytes.begin(), r.m_nStored, r.m_aBytes.begin());
    r.m_Meaning.Clear();
    r.m_nAskedDevice = 0;
    if (kind == TraceKind::Frame)
        CFrameDecoder::Describe(direction, r.Bytes(), r.m_Meaning);
    else if (kind == TraceKind::Damaged)
        CFrameDecoder::DescribeDamaged(direction, r.Bytes(), damage, r.m_Meaning);
    ++m_aCount[static_cast<std::size_t>(kind)];
    ++m_nEnd;
    // Begin moves up only after the ring has wrapped, keeping Size() at no more than the capacity.
    if (m_nEnd - m_nBegin > m_Ring.size())
        m_nBegin = m_nEnd - m_Ring.size();
    return &r;
}

void CTrafficLog::Clear() {
    // Clearing only moves Begin up to End; the slots are reused by later appends, and numbering
    // goes on.
    m_nBegin = m_nEnd;
    m_aCount.fill(0);
}

const TrafficRecord& CTrafficLog::At(std::uint64_t number) const {
    if (number < m_nBegin || number >= m_nEnd)
        throw std::out_of_range("traffic record no longer held");
    return m_Ring[number % m_Ring.size()];
}

void CTrafficLog::AppendLine(std::string& out, const TrafficRecord& r) {
    CTraceLine::AppendTime(out, r.m_nTimeMicros);
    out += ' ';
    CTraceLine::AppendBody(out, r.m_Direction, r.m_Kind, r.Bytes(), r.m_Damage, r.m_nCount);
    if (r.IsFromOtherDevice())
        out += "  <- " + r.OtherDeviceNote();
}

std::string CTrafficLog::CaptureText() const {
    std::string text;
    for (std::uint64_t n = m_nBegin; n < m_nEnd; ++n) {
        AppendLine(text, At(n));
        text += '\n';
    }
    return text;
}
