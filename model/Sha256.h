#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

// SHA-256 (FIPS 180-4), for the seal of an installation: a digest over what a unit holds.
class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256();
    void Update(std::span<const std::uint8_t> bytes);
    void Update(const std::string& text);
    Digest Finish();

    static Digest Of(std::span<const std::uint8_t> bytes);
    // Lower-case hex, 64 characters.
    static std::string Hex(const Digest& digest);

private:
    void Block(const std::uint8_t* block);

    std::array<std::uint32_t, 8> m_State;
    std::array<std::uint8_t, 64> m_Buffer{};
    std::size_t m_nBuffered = 0;
    std::uint64_t m_nTotal = 0;
};
