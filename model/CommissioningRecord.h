#pragma once

#include "model/CAudio_Data.h"

#include <string>
#include <vector>

// One line of a program's settings as the console's fields show it.
struct CommissioningSetting {
    std::string section; // "Input A", "Output 3"
    std::string key;
    std::string text;
};

// What a commissioning report records of one processor at the end of a job.
struct CommissioningRecord {
    std::string port;   // empty: made from a file, not from a processor
    int deviceId = 0;   // 0: none
    std::string source; // the program file the report was made from, if any
    std::string date;
    CAudio_Data program;
    std::vector<CommissioningSetting> settings;
    std::string verification;
    std::vector<std::string> slotNames; // the stored programs', slot 1 first; empty: not read
};
