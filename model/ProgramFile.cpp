#include "model/ProgramFile.h"

#include "model/CArchive.h"
#include "model/DurableFile.h"
#include "model/ProgramRanges.h"

#include <memory>

namespace fs = std::filesystem;

namespace {

// Storing never modifies the objects; Serialize is one operation for both directions.
template <class T> std::vector<std::uint8_t> Store(const T& object) {
    CArchive ar;
    const_cast<T&>(object).Serialize(ar);
    return ar.TakeBytes();
}

// Returns how many bytes the layout took.
template <class T> std::size_t ReadReplacing(std::span<const std::uint8_t> bytes, T& target) {
    // Non-stored state (responses, display geometry, stored indices) is kept from the target.
    auto scratch = std::make_unique<T>(target);
    CArchive ar(bytes);
    if constexpr (std::is_same_v<T, ProgramBankArray>) {
        for (auto& program : *scratch)
            program.Serialize(ar);
    } else {
        scratch->Serialize(ar);
    }
    target = std::move(*scratch);
    return ar.Position();
}

template <class T> FileResult LoadFile(const fs::path& path, T& target) {
    std::vector<std::uint8_t> bytes;
    if (FileResult r = ReadRegularFile(path, kMaxProgramFileBytes, bytes); !r)
        return r;
    try {
        // Nothing of a file with a value out of range reaches the destination.
        auto scratch = std::make_unique<T>(target);
        // Nothing follows the last program: bytes after it would be lost unseen on the next
        // save, and two files that differ there would compare as the same.
        if (const std::size_t used = ReadReplacing(bytes, *scratch); used != bytes.size())
            return {false, path.string() + ": not a program file: " +
                               std::to_string(bytes.size() - used) + " bytes after the " +
                               (std::is_same_v<T, ProgramBankArray> ? "last program" : "program")};
        if (const auto faults = FindRangeFaults(*scratch); !faults.empty())
            return {false, path.string() + ": not a program file: " + DescribeRangeFaults(faults)};
        target = std::move(*scratch);
    } catch (const CArchiveException& e) {
        return {false, path.string() + ": too short (" + e.what() + ")"};
    } catch (const std::exception& e) {
        return {false, path.string() + ": " + e.what()};
    }
    return {true, {}};
}

} // namespace

std::vector<std::uint8_t> WriteProgramBytes(const CAudio_Data& program) {
    return Store(program);
}

std::vector<std::uint8_t> WriteBankBytes(const ProgramBankArray& bank) {
    CArchive ar;
    for (const auto& program : bank)
        const_cast<CAudio_Data&>(program).Serialize(ar);
    return ar.TakeBytes();
}

void ReadProgramBytes(std::span<const std::uint8_t> bytes, CAudio_Data& program) {
    ReadReplacing(bytes, program);
}

void ReadBankBytes(std::span<const std::uint8_t> bytes, ProgramBankArray& bank) {
    ReadReplacing(bytes, bank);
}

FileResult SaveProgramFile(const fs::path& path, const CAudio_Data& program) {
    try {
        return WriteFileDurably(path, WriteProgramBytes(program));
    } catch (const std::exception& e) {
        return {false, path.string() + ": " + e.what()};
    }
}

FileResult SaveBankFile(const fs::path& path, const ProgramBankArray& bank) {
    try {
        return WriteFileDurably(path, WriteBankBytes(bank));
    } catch (const std::exception& e) {
        return {false, path.string() + ": " + e.what()};
    }
}

FileResult LoadProgramFile(const fs::path& path, CAudio_Data& program) {
    return LoadFile<CAudio_Data>(path, program);
}

FileResult LoadBankFile(const fs::path& path, ProgramBankArray& bank) {
    return LoadFile<ProgramBankArray>(path, bank);
}
