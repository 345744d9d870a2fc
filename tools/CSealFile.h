#pragma once

#include "model/CAudio_Data.h"
#include "model/ProgramBank.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A seal of an installation: for every unit its ID, live program and 30 stored programs (the
// .dia layout as hex), each unit with a SHA-256 over its content and the file with one over
// everything. Written in one exact form, so that any changed byte is found.
class CSealFile {
public:
    struct Unit {
        int id = 0;
        std::unique_ptr<CAudio_Data> live = std::make_unique<CAudio_Data>();
        std::unique_ptr<ProgramBankArray> bank = std::make_unique<ProgramBankArray>();
    };

    struct Seal {
        std::vector<Unit> units;
        bool wholeLine = false; // sealed with --id all: a unit that answers since is a change
    };

    // Larger than any seal of a whole line: a larger file is damaged, not read.
    static constexpr std::size_t kMaxBytes = 64u << 20;

    static std::vector<std::uint8_t> Encode(const Seal& seal, const std::string& created);
    // Nothing when the file is not one this program wrote, is too large or nested too deep, or
    // any checksum fails; `why` says which part.
    static std::optional<Seal> Decode(std::span<const std::uint8_t> bytes, std::string& why);
};
