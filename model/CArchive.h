#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Reading ran past the end of the bytes, or a string is longer than what is left.
class CArchiveException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Byte archive of the program files: little-endian numbers and length-prefixed strings, with no
// header or type information. One object either stores (into its own buffer) or loads (from
// bytes it does not own), so each Serialize lists its fields once for both directions.
class CArchive {
public:
    // Storing archive.
    CArchive() = default;
    // Loading archive over bytes that must outlive it.
    explicit CArchive(std::span<const std::uint8_t> bytes);

    bool IsStoring() const { return m_bStoring; }
    bool IsLoading() const { return !m_bStoring; }

    void WriteByte(std::uint8_t v);
    void WriteInt(std::int32_t v);
    void WriteDouble(double v);
    void WriteString(std::string_view s);

    // `what` names the field in the exception when the bytes end too early.
    std::uint8_t ReadByte(const char* what);
    std::int32_t ReadInt(const char* what);
    double ReadDouble(const char* what);
    // The 16-bit character form is converted to UTF-8.
    std::string ReadString(const char* what);

    // Writes the value or reads into it, by direction.
    void Transfer(std::uint8_t& v, const char* what);
    void Transfer(std::int32_t& v, const char* what);
    void Transfer(double& v, const char* what);
    void Transfer(std::string& v, const char* what);

    const std::vector<std::uint8_t>& Bytes() const { return m_aOut; }
    std::vector<std::uint8_t> TakeBytes() { return std::move(m_aOut); }
    // Bytes consumed so far by a loading archive.
    std::size_t Position() const { return m_nPos; }

private:
    void Need(std::size_t n, const char* what) const;
    std::uint64_t ReadLength(const char* what);
    void AppendLe(std::uint64_t v, int bytes);
    std::uint64_t TakeLe(int bytes, const char* what);

    bool m_bStoring = true;
    std::vector<std::uint8_t> m_aOut;
    std::span<const std::uint8_t> m_aIn;
    std::size_t m_nPos = 0;
};
