#pragma once

#include "model/CAudio_Data.h"
#include "model/ProgramBank.h"

#include <cstddef>
#include <string>
#include <vector>

// A program file carries no check of its own: any bytes of the right length read as a program.
// These find every value that no console could have written: out of its scale, off the grid of
// its scale, or an identity (channel, block or band number, crossover type) that would send a
// setting to the wrong place.

struct RangeFault {
    std::string where;   // "Input A", "Slot 3 Output 2"
    std::string setting; // "delay", "band 2 frequency"
    std::string value;   // as the file holds it
    std::string allowed; // "0..2555"
};

// In file order. `where` prefixes every channel ("Slot 3 ").
std::vector<RangeFault> FindRangeFaults(const CAudio_Data& program, const std::string& where = {});
std::vector<RangeFault> FindRangeFaults(const ProgramBankArray& bank);

// One line: the first `shown` faults, then how many more there are.
std::string DescribeRangeFaults(const std::vector<RangeFault>& faults, std::size_t shown = 4);
