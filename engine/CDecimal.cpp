/*
 * Parses a decimal whole number within an inclusive range and gives nothing for any other text.
 */
#include "engine/CDecimal.h"

#include <algorithm>
#include <cctype>
#include <charconv>

std::optional<long long> CDecimal::Parse(std::string_view text, long long min, long long max) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        }))
        return std::nullopt;
    long long value = 0;
    // The digit check above keeps signs away from from_chars, and a number too large for long long
    // makes it fail.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}
