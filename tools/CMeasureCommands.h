#pragma once

#include <string>
#include <vector>

// The dspctl commands that bring measurements to an output of a program file: the equaliser fit
// and the predicted response as an FRD file.
class CMeasureCommands {
public:
    struct Request {
        std::string file;    // program file (.dia)
        std::string channel; // out1..out8
        std::vector<std::string> measurements; // several are power averaged
        std::string target = "flat";           // flat, tilt:DB_PER_DECADE or a target file
        std::string range;                     // LO-HI in Hz; empty: the crossover's passband
        int bands = 6;
        bool replace = false;
        double maxBoostDb = 6.0;
        double maxCutDb = 20.0;
        double minQ = 0.05;
        double maxQ = 3.0;
        int smooth = 24; // 1/N octave, 0 for none
        bool decimalComma = false;
        bool json = false;
        std::string output; // predict: the FRD file to write
    };

    static int Fit(const Request& r);
    static int Predict(const Request& r);
};
