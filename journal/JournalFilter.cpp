#include "journal/JournalFilter.h"

#include <algorithm>
#include <cctype>

namespace {

// Where each form may stop and what the written times hold at each place ('9': a digit).
constexpr std::string_view kPattern = "9999-99-99T99:99:99";

bool FitsPattern(const std::string& text) {
    if (text.size() > kPattern.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (kPattern[i] == '9' ? !digit : text[i] != kPattern[i])
            return false;
    }
    return true;
}

// The fields of a time that fits the pattern name a real day and a time of day.
bool InRange(const std::string& t) {
    const auto number = [&t](std::size_t at, std::size_t width) {
        return std::stoi(t.substr(at, width));
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    if (month < 1 || month > 12 || day < 1)
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0))
        return false;
    if (t.size() >= 16 && (number(11, 2) > 23 || number(14, 2) > 59))
        return false;
    return t.size() < 19 || number(17, 2) <= 59;
}

} // namespace

std::optional<std::string> JournalFilter::ParseSince(const std::string& text) {
    std::string t = text;
    if (!t.empty() && (t.back() == 'Z' || t.back() == 'z'))
        t.pop_back();
    if (t.size() > 10 && t[10] == ' ')
        t[10] = 'T';
    // A date, a date with hours and minutes, or with seconds too.
    if ((t.size() != 10 && t.size() != 16 && t.size() != 19) || !FitsPattern(t) || !InRange(t))
        return std::nullopt;
    return t;
}

bool JournalFilter::Matches(const JournalEntry& entry) const {
    if (id && entry.id != *id)
        return false;
    // Fixed-width UTC times sort as text; a bare date starts at its midnight.
    return since.empty() || entry.time.compare(0, since.size(), since) >= 0;
}

std::vector<JournalEntry> JournalFilter::Apply(const std::vector<JournalEntry>& entries) const {
    std::vector<JournalEntry> out;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(out),
                 [this](const JournalEntry& e) { return Matches(e); });
    return out;
}
