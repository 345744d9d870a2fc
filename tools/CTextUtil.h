#pragma once

#include <optional>
#include <string>
#include <string_view>

// Numbers and names as dspctl prints and reads them: always with '.', whatever the locale.
class CTextUtil {
public:
    static std::string Fixed(double value, int decimals);
    // The whole text must be a number.
    static std::optional<double> ParseNumber(std::string_view text);
    // Name bytes as UTF-8. A name holding UTF-8 keeps it, each ill-formed sequence in it
    // becoming U+FFFD; a name with none (an 8-bit code page's) is read as Latin-1.
    static std::string NameAsUtf8(std::string_view bytes);
    // Text for a terminal or a log: every control character (C0, DEL, C1, so ESC too) and every
    // byte that is not part of well-formed UTF-8 as a visible \xNN, so that a name or a file's
    // text cannot move the cursor, retitle the window or hide what is printed. Every
    // human-readable output of dspctl goes through here; JSON escapes on its own.
    static std::string Printable(std::string_view text);
    // Bytes as lower-case hex digits, two per byte.
    static std::string Hex(std::string_view bytes);
    // The time now in UTC as strftime's `format` writes it.
    static std::string UtcNow(const char* format);
    // A file error that names the file.
    static std::string InFile(const std::string& file, const std::string& error);
};
