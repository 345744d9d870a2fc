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
    // Sets band N from the line "Filter N:", on the nearest table frequency, gain and Q codes
    // (values beyond a scale are clamped). Lines may end in LF, CRLF or CR, after an optional
    // UTF-8 byte-order mark. A filter numbered beyond the bands or a second time, or without a
    // counterpart, is left out; warnings name the line, one per line, control characters
    // escaped, and say what moved. Bands no line sets become flat. Returns the number of
    // filters taken; 0 leaves the program untouched.
    static int Import(const std::string& text, CAudio_Data& program, int channel,
                      std::vector<std::string>& warnings);
};
