/*
 * Simulates twelve meter channels and turns them into segment bytes. AdvanceTo replays fixed 20 ms
 * Steps, which move three terms per channel (average, flicker and transient) using one seeded
 * generator. Read adds the three terms, floors the sum to a segment count and encodes it with
 * LevelByte. Read only reports the current state; time moves only through AdvanceTo.
 */
#include "sim/MeterGenerator.h"

#include <algorithm>
#include <cmath>

namespace dspsim {
namespace {

// All six segment bits (1..6) set: every segment dark.
constexpr std::uint8_t kAllDark = 0x7E;
// Idle gaps longer than this are not replayed step by step.
constexpr int kMaxCatchUpSteps = 250;

constexpr double kAverageLow = 1.5;
constexpr double kAverageHigh = 4.0;
constexpr double kTransientChance = 0.004; // per channel and step: a few per minute
constexpr double kTransientDecay = 0.85;

} // namespace

MeterGenerator::MeterGenerator(std::uint32_t seed) : m_random(seed) {
    std::uniform_real_distribution<double> start(kAverageLow, kAverageHigh);
    for (auto& a : m_average) {
        a = start(m_random);
    }
}

void MeterGenerator::AdvanceTo(Clock::time_point now) {
    if (!m_started) {
        m_started = true;
        m_time = now;
        return;
    }
    if (now <= m_time) {
        return;
    }
    // Only whole steps count. For example, 50 ms since m_time gives 2 steps, m_time moves on 40
    // ms, and the remaining 10 ms carries into the next call.
    const long long steps = (now - m_time) / kStep;
    const long long run = std::min<long long>(steps, kMaxCatchUpSteps);
    for (long long i = 0; i < run; ++i) {
        Step();
    }
    // m_time moves by every step even when only 250 of them ran, so after a 60 s idle (3000 steps)
    // m_time is still current.
    m_time += steps * kStep;
}

void MeterGenerator::Step() {
    std::normal_distribution<double> drift(0.0, 0.05);
    std::normal_distribution<double> flicker(0.0, 0.35);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<double> burst(1.5, 3.5);
    for (std::size_t c = 0; c < m_average.size(); ++c) {
        m_average[c] = std::clamp(m_average[c] + drift(m_random), kAverageLow, kAverageHigh);
        // Flicker is damped by 0.6 each step before fresh noise is added, so it stays near zero
        // instead of accumulating.
        m_flicker[c] = 0.6 * m_flicker[c] + flicker(m_random);
        m_transient[c] *= kTransientDecay;
        if (unit(m_random) < kTransientChance) {
            m_transient[c] = burst(m_random);
        }
    }
}

MeterGenerator::Levels MeterGenerator::Read(const std::array<bool, proto::kMeterCount>& on) const {
    Levels levels{};
    for (std::size_t c = 0; c < levels.size(); ++c) {
        if (!on[c]) {
            levels[c] = kAllDark;
            continue;
        }
        const double value = m_average[c] + m_flicker[c] + m_transient[c];
        const int lit = static_cast<int>(std::clamp(std::floor(value), 0.0, double{kSegments}));
        levels[c] = LevelByte(lit);
    }
    return levels;
}

std::uint8_t MeterGenerator::LevelByte(int lit) {
    lit = std::clamp(lit, 0, kSegments);
    // This sets bits 1..lit. For lit 3 the mask is 0x0E, so the byte is 0x7E & ~0x0E = 0x70; lit 6
    // gives 0 and lit 0 gives 0x7E.
    const unsigned litBits = ((1u << lit) - 1u) << 1;
    return static_cast<std::uint8_t>(kAllDark & ~litBits);
}

} // namespace dspsim
