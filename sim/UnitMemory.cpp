/*
 * Builds a fresh unit's memory with default interface names and maps slot numbers to programs:
 * slot 0 is live, and slot n is stored[n-1].
 */
#include "sim/UnitMemory.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace dspsim {
namespace {

constexpr std::array<std::string_view, proto::kInterfaceNameCount> kDefaultInterfaceNames = {
    "DSP simulator", "RS-232 line"};

} // namespace

UnitMemory::UnitMemory(std::uint8_t id) : deviceId(id) {
    for (std::size_t i = 0; i < interfaceNames.size(); ++i) {
        // Filled with spaces first, so a default name shorter than the fixed length is padded with
        // spaces.
        interfaceNames[i].fill(' ');
        std::copy(kDefaultInterfaceNames[i].begin(), kDefaultInterfaceNames[i].end(),
                  interfaceNames[i].begin());
    }
}

const ProgramMemory* UnitMemory::Program(std::size_t slot) const {
    if (slot == 0) {
        return &live;
    }
    if (slot <= stored.size()) {
        return &stored[slot - 1];
    }
    return nullptr;
}

ProgramMemory* UnitMemory::Program(std::size_t slot) {
    // Reuses the const lookup; the const_cast is sound because *this is not const here.
    return const_cast<ProgramMemory*>(std::as_const(*this).Program(slot));
}

} // namespace dspsim
