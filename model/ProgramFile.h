#pragma once

#include "model/CAudio_Data.h"
#include "model/ProgramBank.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

// The two program files: a .dia holds one program, a .dat the bank of thirty, slot 1 first.
// Both are nothing but the programs' serialization; bytes after the layout are ignored.
//
// A read goes into a copy of the destination and is taken over only when it succeeds, so a
// failed read leaves the destination exactly as it was.

std::vector<std::uint8_t> WriteProgramBytes(const CAudio_Data& program);
std::vector<std::uint8_t> WriteBankBytes(const ProgramBankArray& bank);
// Throw CArchiveException (naming the field) when the bytes end inside the layout.
void ReadProgramBytes(std::span<const std::uint8_t> bytes, CAudio_Data& program);
void ReadBankBytes(std::span<const std::uint8_t> bytes, ProgramBankArray& bank);

// Outcome of a file operation; `error` says what went wrong.
struct FileResult {
    bool ok = false;
    std::string error;
    explicit operator bool() const { return ok; }
};

// Written to a temporary file beside the target and renamed over it, so a failed write never
// destroys the previous file.
FileResult SaveProgramFile(const std::filesystem::path& path, const CAudio_Data& program);
FileResult SaveBankFile(const std::filesystem::path& path, const ProgramBankArray& bank);
FileResult LoadProgramFile(const std::filesystem::path& path, CAudio_Data& program);
FileResult LoadBankFile(const std::filesystem::path& path, ProgramBankArray& bank);
