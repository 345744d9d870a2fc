/*
 * Turns all units' memory into one flat byte image, reads it back with strict checks, and moves it
 * to and from disk. Encode writes the magic, a little-endian unit count, then for each unit its
 * key, ID, interface names, live program and stored programs in slot order, and last a CRC-32 of
 * all the bytes before it. Every unit takes kUnitBytes, so Decode can tell the whole length from
 * the count. Load reads without blocking and sorts each failure into a status. CheckUsable,
 * SetAside and Save work through CheckDurableTarget and WriteFileDurably.
 */
#include "sim/StateFile.h"

#include "model/DurableFile.h"
#include "sim/Protocol.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace dspsim {
namespace {

constexpr std::string_view kMagic = "DSPSIMS1";
// Capping the count bounds both the accepted length and how far Load reads.
constexpr std::size_t kMaxUnits = proto::kMaxDeviceId;
// Size of one program as PutProgram writes it: its name, then the input records and the output
// records.
constexpr std::size_t kProgramBytes = proto::kProgramNameLength +
                                      proto::kInputCount * proto::kInputRecordLength +
                                      proto::kOutputCount * proto::kOutputRecordLength;
// Two bytes hold the key and the device ID, then come the interface names, then the live program
// plus kStoredPrograms stored ones.
constexpr std::size_t kUnitBytes = 2 + proto::kInterfaceNameCount * proto::kInterfaceNameLength +
                                   (1 + proto::kStoredPrograms) * kProgramBytes;
constexpr std::size_t kCountBytes = 4;
constexpr std::size_t kCrcBytes = 4;
// The largest length Decode can accept; Load stops reading once it passes this.
constexpr std::size_t kMaxFileBytes =
    kMagic.size() + kCountBytes + kMaxUnits * kUnitBytes + kCrcBytes;

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < t.size(); ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) {
                // The table is built once, on first use, for the bitwise-reflected CRC-32, which
                // takes the lowest bit first.
                c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[i] = c;
        }
        return t;
    }();
    // Inverted at the start and the end, so an empty input gives 0.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t b : bytes) {
        crc = table[(crc ^ b) & 0xFFu] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

// Little-endian order: 0x01020304 is written as 04 03 02 01.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// Reads exactly four bytes; callers pass four-byte spans.
std::uint32_t GetU32(std::span<const std::uint8_t> in) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        v |= static_cast<std::uint32_t>(in[static_cast<std::size_t>(i)]) << (8 * i);
    }
    return v;
}

void PutProgram(std::vector<std::uint8_t>& out, const ProgramMemory& program) {
    out.insert(out.end(), program.GetName().begin(), program.GetName().end());
    for (std::size_t c = 0; c < proto::kChannelCount; ++c) {
        const auto rec = program.Record(c);
        out.insert(out.end(), rec.begin(), rec.end());
    }
}

// Reads sequentially from a span whose total length has already been checked.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    // A subspan past the end is undefined. Decode rules this out by matching the total length
    // before the first Take.
    std::span<const std::uint8_t> Take(std::size_t n) {
        const auto part = m_bytes.subspan(m_at, n);
        m_at += n;
        return part;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

void GetProgram(Cursor& in, ProgramMemory& program) {
    program.SetName(in.Take(proto::kProgramNameLength));
    for (std::size_t c = 0; c < proto::kChannelCount; ++c) {
        // Stored verbatim, including the bytes a store request would not overwrite.
        const auto rec = in.Take(ProgramMemory::RecordLength(c));
        program.RestoreRecord(c, rec);
    }
}

std::string ErrnoText(std::string_view what, const std::filesystem::path& path) {
    // errno is read here, so this must be called right after the failing call, before anything
    // else can change it.
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

} // namespace

std::vector<std::uint8_t> StateFile::Encode(const std::vector<StoredUnit>& units) {
    // The write order here must match Decode's reads one for one.
    std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
    PutU32(out, static_cast<std::uint32_t>(units.size()));
    for (const auto& unit : units) {
        out.push_back(unit.key);
        out.push_back(unit.memory.deviceId);
        for (const auto& name : unit.memory.interfaceNames) {
            out.insert(out.end(), name.begin(), name.end());
        }
        PutProgram(out, unit.memory.live);
        for (const auto& program : unit.memory.stored) {
            PutProgram(out, program);
        }
    }
    // The CRC covers the magic, the count and all units; Decode recomputes it over the same bytes.
    PutU32(out, Crc32(out));
    return out;
}

std::optional<std::vector<StateFile::StoredUnit>>
StateFile::Decode(std::span<const std::uint8_t> bytes, std::string& why) {
    // The magic (8), count (4) and CRC (4) make 16 bytes, which is exactly the size of a file with
    // zero units.
    const std::size_t fixed = kMagic.size() + kCountBytes + kCrcBytes;
    if (bytes.size() < fixed || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
        why = "not a simulator state file";
        return std::nullopt;
    }
    const std::uint32_t count = GetU32(bytes.subspan(kMagic.size(), kCountBytes));
    // Count is checked first, so count * kUnitBytes stays small. With count 2, the file must be
    // exactly 16 + 2 * kUnitBytes bytes.
    if (count > kMaxUnits || bytes.size() != fixed + count * kUnitBytes) {
        why = "wrong length (truncated or damaged)";
        return std::nullopt;
    }
    const auto body = bytes.first(bytes.size() - kCrcBytes);
    // The CRC is checked before any unit is parsed, so damaged bytes never reach the ID checks.
    if (Crc32(body) != GetU32(bytes.last(kCrcBytes))) {
        why = "checksum mismatch (damaged)";
        return std::nullopt;
    }

    std::vector<StoredUnit> units;
    // Keys and IDs must each be unique across the file; a single repeat rejects the whole file.
    std::set<std::uint8_t> keys;
    std::set<std::uint8_t> ids;
    // The cursor starts after the magic and count and ends before the CRC.
    Cursor in(body.subspan(kMagic.size() + kCountBytes));
    for (std::uint32_t u = 0; u < count; ++u) {
        StoredUnit unit;
        unit.key = in.Take(1)[0];
        unit.memory.deviceId = in.Take(1)[0];
        const auto valid = [](std::uint8_t id) {
            return id >= proto::kMinDeviceId && id <= proto::kMaxDeviceId;
        };
        if (!valid(unit.key) || !valid(unit.memory.deviceId) || !keys.insert(unit.key).second ||
            !ids.insert(unit.memory.deviceId).second) {
            why = "invalid or repeated device ID";
            return std::nullopt;
        }
        for (auto& name : unit.memory.interfaceNames) {
            const auto src = in.Take(name.size());
            // Interface names are copied raw, with no padding or trimming.
            std::copy(src.begin(), src.end(), name.begin());
        }
        GetProgram(in, unit.memory.live);
        for (auto& program : unit.memory.stored) {
            GetProgram(in, program);
        }
        units.push_back(std::move(unit));
    }
    return units;
}

StateFile::LoadResult StateFile::Load() const {
    LoadResult result;
    // Non-blocking, so that a FIFO cannot hold the start until a writer appears.
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file has no message and is not treated as a failure; any other open error
        // keeps its errno text.
        if (errno == ENOENT) {
            result.status = Status::Missing;
        } else {
            result.status = Status::Unreadable;
            result.message = ErrnoText("cannot open", m_path);
        }
        return result;
    }
    struct stat st {};
    // fstat runs on the open descriptor, so the file that was checked is the one that is read.
    // Directories, FIFOs and devices count as NotRegular.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.status = Status::NotRegular;
        result.message = m_path.string() + ": not a regular file";
        return result;
    }
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 65536> chunk{};
    bool failed = false;
    for (;;) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        // An interrupted read is retried; any other error discards whatever was read.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            failed = true;
            result.message = ErrnoText("cannot read", m_path);
            break;
        }
        if (n == 0) {
            break;
        }
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
        // Anything over kMaxFileBytes fails Decode's length check anyway.
        if (bytes.size() > kMaxFileBytes) {
            break; // longer than any good file; no need to read on
        }
    }
    ::close(fd);
    if (failed) {
        result.status = Status::Unreadable;
        return result;
    }
    std::string why;
    // An empty file fails the magic check and ends up Damaged.
    auto units = Decode(bytes, why);
    if (!units) {
        result.status = Status::Damaged;
        result.message = m_path.string() + ": " + why;
        return result;
    }
    result.status = Status::Loaded;
    result.units = std::move(*units);
    return result;
}

bool StateFile::CheckUsable(std::string& error) const {
    std::filesystem::path target;
    // The resolved target is not needed here; only the verdict is used.
    const FileResult usable = CheckDurableTarget(m_path, target);
    if (!usable) {
        error = usable.error;
    }
    return usable.ok;
}

std::optional<std::filesystem::path> StateFile::SetAside(std::string& error) const {
    std::filesystem::path file;
    if (const FileResult r = CheckDurableTarget(m_path, file); !r) {
        error = r.error;
        return std::nullopt;
    }
    constexpr int kMaxCopies = 1000;
    for (int i = 0; i < kMaxCopies; ++i) {
        std::filesystem::path target = file;
        // The first try is FILE.bad, then FILE.bad.1 up to FILE.bad.999.
        target += i == 0 ? std::string(".bad") : ".bad." + std::to_string(i);
        // link() fails rather than replace an existing file.
        if (::link(file.c_str(), target.c_str()) == 0) {
            ::unlink(file.c_str());
            return target;
        }
        // Only a taken name moves on to the next number; any other error stops at once.
        if (errno != EEXIST) {
            error = ErrnoText("cannot keep a copy of", file);
            return std::nullopt;
        }
    }
    error = "too many damaged copies beside " + file.string();
    return std::nullopt;
}

bool StateFile::Save(const std::vector<StoredUnit>& units, std::string& error) const {
    // The whole image is encoded before anything is written.
    const FileResult saved = WriteFileDurably(m_path, Encode(units));
    if (!saved) {
        error = saved.error;
    }
    return saved.ok;
}

} // namespace dspsim
