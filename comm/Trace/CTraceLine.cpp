/*
 * Builds the shared one-line trace text in a std::string. AppendBody writes direction and kind,
 * then either a byte count for discarded bytes or the header fields and the decoder's meaning, and
 * always ends with the bytes in hex after " | ". AppendTime writes the local clock time to the
 * millisecond. Numbers go through FixedText, so no locale or stream is involved.
 */
#include "comm/Trace/CTraceLine.h"

#include "comm/Trace/CFrameDecoder.h"

#include <chrono>
#include <ctime>

namespace {

// Pads with zeros up to width: 7 at width 2 gives "07", 1234 at width 3 stays "1234", and width 0
// pads nothing.
void Number(std::string& out, unsigned value, int width) {
    FixedText<12> text;
    text << value;
    for (int pad = width - static_cast<int>(text.Size()); pad > 0; --pad)
        out += '0';
    out += text.View();
}

void HexBytes(std::string& out, std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Three characters hold the separating space and two hex digits.
        FixedText<3> hex;
        if (i > 0)
            hex << ' ';
        hex.Hex(bytes[i]);
        out += hex.View();
    }
}

// Called only when the whole header is present; a code outside printable ASCII shows as '?'.
void Header(std::string& out, std::span<const std::uint8_t> f) {
    const std::uint8_t code = f[1];
    const bool printable = code >= 0x20 && code < 0x7F;
    FixedText<64> text;
    text << '\'' << (printable ? static_cast<char>(code) : '?') << "' dev=" << unsigned{f[2]}
         << " slot=" << unsigned{f[3]} << " ch=" << unsigned{f[4]} << " item=" << unsigned{f[5]}
         << " len=" << unsigned{f[6]} << ' ';
    out += text.View();
}
} // namespace

std::string_view CTraceLine::DirectionText(TraceDirection direction) {
    return direction == TraceDirection::ToDevice ? "pc>dsp" : "dsp>pc";
}

std::string_view CTraceLine::KindText(TraceKind kind) {
    switch (kind) {
    case TraceKind::Frame:
        return "frame";
    case TraceKind::Damaged:
        return "damaged";
    case TraceKind::Discarded:
        return "discarded";
    }
    return "";
}

void CTraceLine::AppendBody(std::string& out, TraceDirection direction, TraceKind kind,
                            std::span<const std::uint8_t> bytes, FrameDamage damage,
                            std::size_t count) {
    out += DirectionText(direction);
    out += ' ';
    out += KindText(kind);
    out += ' ';
    if (kind == TraceKind::Discarded) {
        // The larger of count and the shown bytes is printed: 3 bytes shown with count 40 gives
        // "40 bytes".
        const auto n = static_cast<unsigned>(count > bytes.size() ? count : bytes.size());
        Number(out, n, 0);
        out += n == 1 ? " byte" : " bytes";
    } else {
        if (bytes.size() >= kTraceHeaderSize)
            Header(out, bytes);
        CFrameDecoder::Meaning meaning;
        if (kind == TraceKind::Damaged)
            CFrameDecoder::DescribeDamaged(direction, bytes, damage, meaning);
        else
            CFrameDecoder::Describe(direction, bytes, meaning);
        out += meaning.View();
    }
    out += " | ";
    HexBytes(out, bytes);
}

void CTraceLine::AppendTime(std::string& out, std::int64_t micros) {
    // 1'250'000 microseconds give second 1 and, below, (1250 % 1000) = 250 milliseconds, so the
    // fraction never passes through the tm structure.
    const std::time_t seconds = static_cast<std::time_t>(micros / 1'000'000);
    std::tm local{};
    localtime_r(&seconds, &local);
    Number(out, static_cast<unsigned>(local.tm_hour), 2);
    out += ':';
    Number(out, static_cast<unsigned>(local.tm_min), 2);
    out += ':';
    Number(out, static_cast<unsigned>(local.tm_sec), 2);
    out += '.';
    Number(out, static_cast<unsigned>((micros / 1000) % 1000), 3);
}

std::int64_t CTraceLine::NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
