#pragma once

#include <optional>
#include <string_view>

// Whole numbers as a script types them: decimal digits only. Leading zeros keep their decimal
// meaning ("010" is ten); signs, blanks, "0x" and exponents are refused.
class CDecimal {
public:
    static std::optional<long long> Parse(std::string_view text, long long min, long long max);
};
