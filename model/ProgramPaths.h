#pragma once

#include "response/FilterDesign.h"
#include "response/SystemPaths.h"

class CAudio_Data;
class CFilter;

// The program as the processor applies it: complex paths for the system view and junctions.
namespace program_paths {

// The sections the filter's response is computed from, chosen as CFilter::CalcResponse chooses:
// all pass-through when the filter is off, bypassed or at an end position.
Cascade FilterSections(const CFilter& filter);

// Every input and output of the program, with their delay, polarity, gain, mute and routing.
// The crossover's show switches are the console's and do not change what the processor does.
SystemPaths Of(const CAudio_Data& data);

} // namespace program_paths
