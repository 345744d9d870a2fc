/*
 * Implements the two-direction byte archive. A storing object appends little-endian bytes to its
 * own vector, and a loading object walks a borrowed span with the cursor m_nPos. Every read goes
 * through TakeLe, which calls Need before advancing, so a short input throws CArchiveException
 * instead of reading past the end. Strings carry a variable-width length prefix. On load, a
 * 16-bit-character form is also accepted and converted to UTF-8. The Transfer overloads let one
 * Serialize routine serve both directions.
 */
#include "model/CArchive.h"

#include <bit>
#include <cstring>
#include <limits>

namespace {

// String length prefixes: one byte below this marker, else the marker and a wider length.
constexpr std::uint8_t kLength8Marker = 0xFF;
constexpr std::uint16_t kLength16Marker = 0xFFFF;
constexpr std::uint32_t kLength32Marker = 0xFFFFFFFF;
// After the one-byte marker: the string that follows is in 16-bit characters.
constexpr std::uint16_t kWideStringMarker = 0xFFFE;
constexpr std::size_t kMaxShortLength = 255;    // n < 255: one-byte prefix
// The 16-bit range stops below 0xFFFE, because ReadString takes that word as the wide marker.
// Example: length 300 is at least 255 and below 65534, so it is written as FF then 2C 01.
constexpr std::size_t kMaxMediumLength = 65534; // n < 65534: 16-bit prefix

// Encodes cp as one to four UTF-8 bytes chosen by its range. ReadString passes values no larger
// than 0x10FFFF.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A leading UTF-16 surrogate unit; a valid pair has a low surrogate right after it.
bool IsHighSurrogate(std::uint32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(std::uint32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

} // namespace

// The loading archive only views the caller's bytes and starts reading at position 0.
CArchive::CArchive(std::span<const std::uint8_t> bytes) : m_bStoring(false), m_aIn(bytes) {}

// Appends the low `bytes` bytes of v, least significant first. For example, v = 0x1234 with bytes
// = 2 appends 34 12.
void CArchive::AppendLe(std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        m_aOut.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void CArchive::WriteByte(std::uint8_t v) {
    m_aOut.push_back(v);
}

// The unsigned cast keeps a negative value's two's-complement bits, and ReadInt restores the sign.
void CArchive::WriteInt(std::int32_t v) {
    AppendLe(static_cast<std::uint32_t>(v), 4);
}

// The raw bit pattern is stored, so a double round-trips exactly.
void CArchive::WriteDouble(double v) {
    AppendLe(std::bit_cast<std::uint64_t>(v), 8);
}

void CArchive::WriteString(std::string_view s) {
    const std::size_t n = s.size();
    // The length must stay below 0xFFFFFFFF, since ReadString treats that 32-bit value as an
    // escape to a 64-bit length.
    if (n > std::numeric_limits<std::uint32_t>::max() - 1)
        throw CArchiveException("string too long to store");
    if (n < kMaxShortLength) {
        WriteByte(static_cast<std::uint8_t>(n));
    } else if (n < kMaxMediumLength) {
        WriteByte(kLength8Marker);
        AppendLe(n, 2);
    } else {
        // Example: 70000 bytes are written as FF, then FF FF, then 70 11 01 00. WriteString only
        // ever writes the narrow form.
        WriteByte(kLength8Marker);
        AppendLe(kLength16Marker, 2);
        AppendLe(n, 4);
    }
    m_aOut.insert(m_aOut.end(), s.begin(), s.end());
}

// Compares against the remaining count instead of adding to m_nPos, so nothing can overflow;
// m_nPos never passes the end.
void CArchive::Need(std::size_t n, const char* what) const {
    if (n > m_aIn.size() - m_nPos)
        throw CArchiveException(std::string("unexpected end of file reading ") + what);
}

// Assembles up to eight bytes into the low bits, least significant first; for example, 2C 01 gives
// 300.
std::uint64_t CArchive::TakeLe(int bytes, const char* what) {
    Need(static_cast<std::size_t>(bytes), what);
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint64_t>(m_aIn[m_nPos + i]) << (8 * i);
    m_nPos += static_cast<std::size_t>(bytes);
    return v;
}

std::uint8_t CArchive::ReadByte(const char* what) {
    return static_cast<std::uint8_t>(TakeLe(1, what));
}

std::int32_t CArchive::ReadInt(const char* what) {
    // Going through uint32 first turns the top bit into the sign, so FF FF FF FF reads as -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(TakeLe(4, what)));
}

double CArchive::ReadDouble(const char* what) {
    return std::bit_cast<double>(TakeLe(8, what));
}

// Decodes the escalating prefix that follows the wide marker. At each width, an all-ones value
// means a wider length follows, ending with a raw 64-bit one.
std::uint64_t CArchive::ReadLength(const char* what) {
    const std::uint8_t b = ReadByte(what);
    if (b < kLength8Marker)
        return b;
    const auto w = static_cast<std::uint16_t>(TakeLe(2, what));
    if (w < kLength16Marker)
        return w;
    const auto d = static_cast<std::uint32_t>(TakeLe(4, what));
    if (d < kLength32Marker)
        return d;
    return TakeLe(8, what);
}

std::string CArchive::ReadString(const char* what) {
    bool wide = false;
    std::uint64_t n = 0;
    const std::uint8_t b = ReadByte(what);
    if (b < kLength8Marker) {
        n = b;
    } else {
        // After the FF byte, the word 0xFFFE switches to 16-bit characters with their own length
        // prefix. The word 0xFFFF escalates the length to 32 and then 64 bits.
        const auto w = static_cast<std::uint16_t>(TakeLe(2, what));
        if (w == kWideStringMarker) {
            wide = true;
            n = ReadLength(what);
        } else if (w < kLength16Marker) {
            n = w;
        } else {
            const auto d = static_cast<std::uint32_t>(TakeLe(4, what));
            n = d < kLength32Marker ? d : TakeLe(8, what);
        }
    }

    // Check the claimed length against what is left before allocating anything.
    const std::size_t left = m_aIn.size() - m_nPos;
    // A wide length counts two-byte units, hence left / 2. For example, with 9 bytes left, at most
    // 4 wide characters are accepted.
    if (n > (wide ? left / 2 : left))
        throw CArchiveException(std::string("unexpected end of file reading ") + what);

    if (!wide) {
        std::string s(reinterpret_cast<const char*>(m_aIn.data() + m_nPos),
                      static_cast<std::size_t>(n));
        m_nPos += static_cast<std::size_t>(n);
        return s;
    }

    std::string s;
    // Reserves one byte per unit; non-ASCII characters need more bytes in UTF-8, so the string may
    // still grow.
    s.reserve(static_cast<std::size_t>(n));
    for (std::uint64_t i = 0; i < n; ++i) {
        const auto unit = static_cast<std::uint32_t>(TakeLe(2, what));
        if (IsHighSurrogate(unit) && i + 1 < n) {
            // Peeks at the next unit without consuming it; i + 1 < n and the earlier length check
            // keep both bytes in range. It is consumed only when it completes a pair.
            const auto next = static_cast<std::uint32_t>(m_aIn[m_nPos] | (m_aIn[m_nPos + 1] << 8));
            if (IsLowSurrogate(next)) {
                m_nPos += 2;
                ++i;
                // Example: D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                AppendUtf8(s, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                continue;
            }
        }
        // A lone low surrogate, or a high surrogate with no low one after it, becomes '?'.
        if (IsHighSurrogate(unit) || IsLowSurrogate(unit))
            s += '?';
        else
            AppendUtf8(s, unit);
    }
    return s;
}

// Storing writes v. Loading overwrites v, and `what` is used only to name the field if the bytes
// run out.
void CArchive::Transfer(std::uint8_t& v, const char* what) {
    if (m_bStoring)
        WriteByte(v);
    else
        v = ReadByte(what);
}

void CArchive::Transfer(std::int32_t& v, const char* what) {
    if (m_bStoring)
        WriteInt(v);
    else
        v = ReadInt(what);
}

void CArchive::Transfer(double& v, const char* what) {
    if (m_bStoring)
        WriteDouble(v);
    else
        v = ReadDouble(what);
}

void CArchive::Transfer(std::string& v, const char* what) {
    if (m_bStoring)
        WriteString(v);
    else
        v = ReadString(what);
}
