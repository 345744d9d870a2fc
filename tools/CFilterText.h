#pragma once

#include <string>
#include <vector>

class CAudio_Data;
class CEQ;

// The equaliser bands of one channel in the plain filter text that room-measurement tools and
// system-wide equalisers exchange ("Filter 1: ON PK Fc 1000 Hz Gain -3.0 dB Q 1.41").
class CFilterText {
public:
    // "in1".."in4" or "inA".."inD", "out1".."out8"; -1 when the text names no channel.
    static int ParseChannel(const std::string& text);
    static std::string Export(const CAudio_Data& program, int channel);
    // Maps each filter line onto the next band: nearest table frequency, gain and Q codes. Each
    // value that moved and each filter without a counterpart adds a warning; bands left over
    // become flat. Returns the number of filter lines taken; 0 leaves the program untouched.
    static int Import(const std::string& text, CAudio_Data& program, int channel,
                      std::vector<std::string>& warnings);
};
