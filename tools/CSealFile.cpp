/*
 * Turns a seal into JSON text and back. Encode stores each unit's programs as hex and puts a
 * SHA-256 of each unit's compact dump beside it. It adds one over the whole document under sha256
 * and writes the result indented, with a final newline. Decode accepts only text that parses
 * within the depth limit, dumps back to the very same bytes, names this format and passes every
 * checksum. Every program in it must also write back to the same bytes.
 */
#include "tools/CSealFile.h"

#include "model/CArchive.h"
#include "model/ProgramFile.h"
#include "model/Sha256.h"
#include "tools/CTextUtil.h"

#include <nlohmann/json.hpp>

namespace {

constexpr const char* kFormat = "dspctl seal 1";
constexpr int kIndent = 1;
// A seal nests five deep (units, a unit, its content, its slots, a slot). The JSON library
// dumps and compares by recursion: a deeper file is refused while it is parsed, before any of
// that, so that no nesting can exhaust the stack.
constexpr int kMaxDepth = 8;

struct TooDeep {};

// Hashes the compact dump, so the checksum does not depend on the indented form of the file; the
// library dumps object keys in sorted order.
std::string Hash(const nlohmann::json& j) {
    Sha256 hash;
    hash.Update(j.dump());
    return Sha256::Hex(hash.Finish());
}

std::string ProgramHex(const CAudio_Data& program) {
    const auto bytes = WriteProgramBytes(program);
    return CTextUtil::Hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Lower-case hex only, as written: any other spelling of the same bytes is a changed file.
bool ReadProgramHex(const std::string& hex, CAudio_Data& program) {
    if (hex.size() % 2 != 0)
        return false;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(hex.size() / 2);
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        // Two digits make one byte: "3f" gives 3 << 4 | 15 = 63.
        bytes.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
    }
    try {
        ReadProgramBytes(bytes, program);
    } catch (const CArchiveException&) {
        return false;
    }
    // Bytes beyond the layout would be ignored by the reader, and so hide a change.
    return WriteProgramBytes(program) == bytes;
}

nlohmann::json Content(const CSealFile::Unit& unit) {
    nlohmann::json slots = nlohmann::json::array();
    for (const CAudio_Data& program : *unit.bank)
        slots.push_back(ProgramHex(program));
    return {{"id", unit.id}, {"live", ProgramHex(*unit.live)}, {"slots", slots}};
}

} // namespace

std::vector<std::uint8_t> CSealFile::Encode(const Seal& sealed, const std::string& created) {
    nlohmann::json list = nlohmann::json::array();
    for (const Unit& unit : sealed.units) {
        // Each unit's hash is stored beside its content, so Decode can name a changed unit by its
        // id.
        const nlohmann::json content = Content(unit);
        list.push_back({{"content", content}, {"sha256", Hash(content)}});
    }
    nlohmann::json seal = {{"format", kFormat},
                           {"created", created},
                           {"whole_line", sealed.wholeLine},
                           {"units", list}};
    // The hash is taken before the sha256 key exists, and Decode erases that key to compute the
    // same value again.
    seal["sha256"] = Hash(seal);
    const std::string text = seal.dump(kIndent) + "\n";
    return {text.begin(), text.end()};
}

std::optional<CSealFile::Seal> CSealFile::Decode(std::span<const std::uint8_t> bytes,
                                                std::string& why) {
    // Checked again here, so a caller that skips its own size check still cannot pass a larger
    // file.
    if (bytes.size() > kMaxBytes) {
        why = "larger than any seal (" + std::to_string(bytes.size()) + " bytes)";
        return std::nullopt;
    }
    const std::string text(bytes.begin(), bytes.end());
    nlohmann::json seal;
    try {
        // The callback runs for every parse event. Throwing TooDeep stops the parse as soon as
        // depth exceeds kMaxDepth, and returning true keeps every value.
        seal = nlohmann::json::parse(text, [](int depth, nlohmann::json::parse_event_t,
                                              const nlohmann::json&) {
            if (depth > kMaxDepth)
                throw TooDeep{};
            return true;
        });
    } catch (const TooDeep&) {
        why = "not a seal: nested more than " + std::to_string(kMaxDepth) + " levels deep";
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        why = "not a seal: the file is not well-formed JSON";
        return std::nullopt;
    }
    try {
        // The form test comes first: extra spaces, another key order or another escape of the same
        // text change the bytes and refuse the file before any checksum is read.
        if (seal.dump(kIndent) + "\n" != text) {
            why = "the file is not in the form dspctl writes: it was changed after sealing";
            return std::nullopt;
        }
        // is_object is tested first because value() on a non-object throws.
        if (!seal.is_object() || seal.value("format", "") != kFormat) {
            why = "not a seal of this program (format is not \"" + std::string(kFormat) + "\")";
            return std::nullopt;
        }
        nlohmann::json rest = seal;
        rest.erase("sha256");
        if (seal.at("sha256").get<std::string>() != Hash(rest)) {
            why = "the seal's own checksum does not match its content";
            return std::nullopt;
        }
        Seal result;
        result.wholeLine = seal.at("whole_line").get<bool>();
        std::vector<Unit>& units = result.units;
        for (const nlohmann::json& entry : seal.at("units")) {
            const nlohmann::json& content = entry.at("content");
            Unit unit;
            unit.id = content.at("id").get<int>();
            // The id is range-checked before its hash. It is read from the content, which that
            // hash covers.
            if (unit.id < 1 || unit.id > 250) {
                why = "a device ID out of 1..250";
                return std::nullopt;
            }
            if (entry.at("sha256").get<std::string>() != Hash(content)) {
                why = "the checksum of device " + std::to_string(unit.id) + " does not match";
                return std::nullopt;
            }
            const auto& slots = content.at("slots");
            // A slot count other than the bank's size fails before any slot is indexed, and the
            // loop stops at the first slot that cannot be read.
            bool ok = slots.size() == unit.bank->size() &&
                      ReadProgramHex(content.at("live").get<std::string>(), *unit.live);
            for (std::size_t i = 0; ok && i < unit.bank->size(); ++i)
                ok = ReadProgramHex(slots.at(i).get<std::string>(), (*unit.bank)[i]);
            if (!ok) {
                why = "the programs of device " + std::to_string(unit.id) + " cannot be read";
                return std::nullopt;
            }
            units.push_back(std::move(unit));
        }
        return result;
    } catch (const nlohmann::json::exception&) {
        why = "a part of the seal is missing or of the wrong kind";
        return std::nullopt;
    }
}
