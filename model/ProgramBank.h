#pragma once

#include "model/CAudio_Data.h"

#include <array>

// The programs stored in the processor: entry k is slot k + 1.
constexpr int kProgramSlots = 30;
using ProgramBankArray = std::array<CAudio_Data, kProgramSlots>;

// The one process-wide bank, created on first use.
ProgramBankArray& ProgramBank();
