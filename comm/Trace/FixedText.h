#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Text of at most Capacity characters held in place: frames are described at line speed without
// touching the heap. Whatever does not fit is cut off.
template <std::size_t Capacity>
class FixedText {
public:
    FixedText& operator<<(std::string_view s) {
        const std::size_t n = s.size() < Capacity - m_nSize ? s.size() : Capacity - m_nSize;
        for (std::size_t i = 0; i < n; ++i)
            m_aChars[m_nSize + i] = s[i];
        m_nSize += n;
        return *this;
    }
    FixedText& operator<<(char c) { return *this << std::string_view(&c, 1); }
    // Decimal, whatever the locale.
    FixedText& operator<<(unsigned value) {
        std::array<char, 12> digits{};
        const auto r = std::to_chars(digits.data(), digits.data() + digits.size(), value);
        return *this << std::string_view(digits.data(), static_cast<std::size_t>(r.ptr - digits.data()));
    }
    FixedText& Hex(std::uint8_t value) {
        constexpr std::string_view kDigits = "0123456789ABCDEF";
        const char pair[2] = {kDigits[value >> 4], kDigits[value & 0x0F]};
        return *this << std::string_view(pair, 2);
    }

    std::string_view View() const { return {m_aChars.data(), m_nSize}; }
    std::size_t Size() const { return m_nSize; }
    void Clear() { m_nSize = 0; }

private:
    std::array<char, Capacity> m_aChars{};
    std::size_t m_nSize = 0;
};
