#include "model/ProgramFile.h"

#include "model/CArchive.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Far beyond any real program file (a bank is about 128 KB); the reader never looks further.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

// Storing never modifies the objects; Serialize is one operation for both directions.
template <class T> std::vector<std::uint8_t> Store(const T& object) {
    CArchive ar;
    const_cast<T&>(object).Serialize(ar);
    return ar.TakeBytes();
}

FileResult WriteFileReplacing(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::path temp = path;
    temp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return {false, "cannot create " + temp.string()};
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            fs::remove(temp, ignored);
            return {false, "cannot write " + temp.string()};
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return {false, "cannot replace " + path.string() + ": " + ec.message()};
    }
    return {true, {}};
}

FileResult ReadFileBytes(const fs::path& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {false, "cannot open " + path.string()};
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    const std::uintmax_t want = ec ? kMaxFileBytes : std::min(size, kMaxFileBytes);
    bytes.resize(static_cast<std::size_t>(want));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(want));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        return {false, "cannot read " + path.string()};
    return {true, {}};
}

template <class T> void ReadReplacing(std::span<const std::uint8_t> bytes, T& target) {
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
}

template <class T>
FileResult LoadFile(const fs::path& path, T& target,
                    void (*read)(std::span<const std::uint8_t>, T&)) {
    std::vector<std::uint8_t> bytes;
    if (FileResult r = ReadFileBytes(path, bytes); !r)
        return r;
    try {
        read(bytes, target);
    } catch (const std::exception& e) {
        return {false, e.what()};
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
        return WriteFileReplacing(path, WriteProgramBytes(program));
    } catch (const std::exception& e) {
        return {false, e.what()};
    }
}

FileResult SaveBankFile(const fs::path& path, const ProgramBankArray& bank) {
    try {
        return WriteFileReplacing(path, WriteBankBytes(bank));
    } catch (const std::exception& e) {
        return {false, e.what()};
    }
}

FileResult LoadProgramFile(const fs::path& path, CAudio_Data& program) {
    return LoadFile<CAudio_Data>(path, program, &ReadProgramBytes);
}

FileResult LoadBankFile(const fs::path& path, ProgramBankArray& bank) {
    return LoadFile<ProgramBankArray>(path, bank, &ReadBankBytes);
}
