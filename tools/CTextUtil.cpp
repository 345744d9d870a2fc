/*
 * Formats and parses numbers with '.' whatever the locale, checks UTF-8 byte by byte, and makes
 * names and output fit to print. NameAsUtf8 and Printable both walk the text one sequence at a
 * time with ContinuationCount and ContinuationOk. NameAsUtf8 falls back to Latin-1 for a name with
 * no multibyte UTF-8 in it, and Printable turns control characters and stray bytes into \xNN.
 */
#include "tools/CTextUtil.h"

#include <chrono>
#include <ctime>

#include <array>
#include <charconv>
#include <cmath>

// With 2 decimals the cut-off is 0.005, so -0.004 prints as "0.00", not "-0.00". to_chars does not
// depend on the locale; a conversion that does not fit the buffer gives "?".
std::string CTextUtil::Fixed(double value, int decimals) {
    // Whatever rounds to zero prints without a sign.
    if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0.0;
    std::array<char, 64> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::fixed, decimals);
    if (ec != std::errc())
        return "?";
    return std::string(buffer.data(), end);
}

// from_chars does not accept a leading '+', so one is stripped first: "+1.5" gives 1.5. Empty
// text, trailing characters such as "1.5 ms", and infinite or NaN values all give nothing.
std::optional<double> CTextUtil::ParseNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// The bytes a continuation at position k (1-based) of a sequence led by lead may hold: the
// ranges of well-formed UTF-8, which leave out overlong forms, surrogates and code points
// above U+10FFFF.
bool ContinuationOk(unsigned char lead, int k, unsigned char c) {
    // Only the first continuation byte is narrowed: after E0 it starts at A0, after ED it ends at
    // 9F, after F0 it starts at 90, and after F4 it ends at 8F. Later continuation bytes take the
    // full range 80..BF.
    unsigned char low = 0x80, high = 0xBF;
    if (k == 1) {
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
        else if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    }
    return c >= low && c <= high;
}

// Each byte from 0x80 up becomes two UTF-8 bytes: 0xE9 becomes C3 A9.
std::string Latin1AsUtf8(std::string_view bytes) {
    std::string out;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Bytes 80..C1 and F5..FF can never start a well-formed sequence and give -1.
int ContinuationCount(unsigned char lead) {
    if (lead < 0x80)
        return 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 1;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 2;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 3;
    return -1;
}
} // namespace

std::string CTextUtil::NameAsUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    bool utf8Seen = false; // a well-formed sequence of more than one byte
    bool invalidSeen = false;
    std::size_t i = 0;
    // For example, in "caf\xE9" the last byte expects two continuation bytes and finds none, so it
    // is ill-formed; no multibyte sequence was seen, so the whole name is read again as Latin-1,
    // giving "café". In "\xC3\xA9\xFF" the é counts as UTF-8, so \xFF becomes U+FFFD instead.
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const int more = ContinuationCount(lead);
        int good = 0; // continuation bytes that fit
        while (good < more && i + 1 + static_cast<std::size_t>(good) < bytes.size() &&
               ContinuationOk(
                   lead, good + 1,
                   static_cast<unsigned char>(bytes[i + 1 + static_cast<std::size_t>(good)])))
            ++good;
        if (more >= 0 && good == more) {
            out.append(bytes.substr(i, static_cast<std::size_t>(more) + 1));
            utf8Seen = utf8Seen || more > 0;
            i += static_cast<std::size_t>(more) + 1;
        } else {
            // The longest start of a sequence becomes one replacement; what follows is read anew.
            out.append(kReplacement);
            invalidSeen = true;
            // Skips the lead and the continuation bytes that fitted: E2 82 'A' gives one U+FFFD
            // for E2 82, and then 'A' is read on its own.
            i += static_cast<std::size_t>(good) + 1;
        }
    }
    // Program files carry names in the writer's 8-bit code page: a name with no UTF-8 in it
    // at all is such a name, read as Latin-1.
    if (invalidSeen && !utf8Seen)
        return Latin1AsUtf8(bytes);
    return out;
}

std::string CTextUtil::Printable(std::string_view text) {
    static constexpr std::string_view kDigits = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    const auto escape = [&out](unsigned value) {
        out += "\\x";
        out += kDigits[(value >> 4) & 0x0F];
        out += kDigits[value & 0x0F];
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int more = ContinuationCount(lead);
        int good = 0;
        while (good < more && i + 1 + static_cast<std::size_t>(good) < text.size() &&
               ContinuationOk(
                   lead, good + 1,
                   static_cast<unsigned char>(text[i + 1 + static_cast<std::size_t>(good)])))
            ++good;
        // An ill-formed lead is escaped alone and the scan moves one byte on, so any continuation
        // bytes after it are then escaped one by one as stray bytes.
        if (more < 0 || good < more) {
            escape(lead);
            ++i;
        } else if (more == 0) {
            if (lead < 0x20 || lead == 0x7F)
                escape(lead);
            else
                out += static_cast<char>(lead);
            ++i;
        } else {
            // U+0080..U+009F, the C1 controls, are C2 80..C2 9F.
            const auto second = static_cast<unsigned char>(text[i + 1]);
            // The escape shows the code point's value: C2 9B prints as "\x9b".
            if (lead == 0xC2 && second <= 0x9F)
                escape(second);
            else
                out.append(text.substr(i, static_cast<std::size_t>(more) + 1));
            i += static_cast<std::size_t>(more) + 1;
        }
    }
    return out;
}

std::string CTextUtil::Hex(std::string_view bytes) {
    static constexpr std::string_view kDigits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // A byte such as 0xAB gives "ab".
        out += kDigits[c >> 4];
        out += kDigits[c & 0x0F];
    }
    return out;
}

std::string CTextUtil::InFile(const std::string& file, const std::string& error) {
    // An error that already names the file is kept as it is, so the name is not printed twice.
    return error.find(file) != std::string::npos ? error : file + ": " + error;
}

std::string CTextUtil::UtcNow(const char* format) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    ::gmtime_r(&now, &tm);
    char text[64];
    // strftime returns 0 when the result does not fit in 64 bytes, which gives an empty string.
    const std::size_t n = std::strftime(text, sizeof text, format, &tm);
    return std::string(text, n);
}
