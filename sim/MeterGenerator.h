#pragma once

#include "sim/Protocol.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <random>

namespace dspsim {

// Levels of twelve channels that wander like programme material: a slowly drifting average,
// fast flicker and now and then a transient that reaches the yellow or red segment.
class MeterGenerator {
public:
    using Clock = std::chrono::steady_clock;
    using Levels = std::array<std::uint8_t, proto::kMeterCount>;

    static constexpr int kSegments = 6;
    static constexpr std::chrono::milliseconds kStep{20};

    explicit MeterGenerator(std::uint32_t seed);

    // Runs the simulation forward to now; a long idle stretch is shortened to a few seconds.
    void AdvanceTo(Clock::time_point now);

    // The level byte of each channel; channels marked off show no segment.
    Levels Read(const std::array<bool, proto::kMeterCount>& on) const;

    // Level byte with the first `lit` segments lit: segment k is lit when bit k + 1 is clear.
    static std::uint8_t LevelByte(int lit);

private:
    void Step();

    std::mt19937 m_random;
    std::array<double, proto::kMeterCount> m_average{}; // in segments, 0..6
    std::array<double, proto::kMeterCount> m_transient{};
    std::array<double, proto::kMeterCount> m_flicker{};
    Clock::time_point m_time{};
    bool m_started = false;
};

} // namespace dspsim
