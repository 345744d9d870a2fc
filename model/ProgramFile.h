#pragma once

#include "model/CAudio_Data.h"
#include "model/FileResult.h"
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

// Largest file the loaders read: far beyond any program or bank (a bank is about 128 KB).
inline constexpr std::size_t kMaxProgramFileBytes = 16u << 20;

// Saved durably (see WriteFileDurably): a failed or interrupted save never destroys the previous
// file. Loading refuses anything but a regular file of at most kMaxProgramFileBytes, and a file
// shorter than the layout, and a file holding any value out of range (see FindRangeFaults); on
// any error the destination is left exactly as it was.
FileResult SaveProgramFile(const std::filesystem::path& path, const CAudio_Data& program);
FileResult SaveBankFile(const std::filesystem::path& path, const ProgramBankArray& bank);
FileResult LoadProgramFile(const std::filesystem::path& path, CAudio_Data& program);
FileResult LoadBankFile(const std::filesystem::path& path, ProgramBankArray& bank);
