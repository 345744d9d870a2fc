#pragma once

#include <string>
#include <vector>

class CAudio_Data;

// One setting that the processor holds differently from the console, both values shown as the
// console's fields show them.
struct SettingDifference {
    int slot = 0;    // 0: the running settings; 1..30: a stored program
    int channel = 0; // 0..3 inputs A..D, 4..11 outputs 1..8
    std::string setting;
    std::string console;
    std::string processor;

    friend bool operator==(const SettingDifference&, const SettingDifference&) = default;
};

// Compares two programs setting by setting: every value a channel record carries (the inputs'
// spare byte belongs to the processor and is left out).
class ProgramCompare {
public:
    static std::vector<SettingDifference> Compare(const CAudio_Data& console,
                                                  const CAudio_Data& processor, int slot = 0);
    // What an edit changed in one channel (0..11), as it goes out to the processor: `console`
    // holds the value after, `processor` the value before.
    static std::vector<SettingDifference> Changes(const CAudio_Data& before,
                                                  const CAudio_Data& after, int channel);
    // "Input A", "Output 3"; with a slot, "Slot 4 Output 3".
    static std::string ChannelText(int slot, int channel);

private:
    static void CompareChannel(const CAudio_Data& console, const CAudio_Data& processor, int slot,
                               int channel, bool bothSent, std::vector<SettingDifference>& out);
};
