/*
 * Computes the gradient bar's fill. Limit turns a position into a pixel count along the bar. Bands
 * splits the bar into one band per colour step and stops after the first band that passes that
 * count. Channels are stepped in float and truncated.
 */
#include "controls/math/ProgressRamp.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Black to black would give no bands at all; it ramps over 255 instead.
constexpr int kBlackRampBands = 255;

// Truncates the channel toward zero and keeps it within 0..255.
int Component(int start, float increment, int i) {
    const float v = static_cast<float>(start) + static_cast<float>(i) * increment;
    return std::clamp(static_cast<int>(v), 0, 255);
}

} // namespace

std::optional<int> ProgressRamp::Limit(int pos, int lower, int upper, int extent) {
    if (pos <= lower || pos > upper)
        return std::nullopt;
    // The fraction is taken of upper, not of upper minus lower: pos 50, upper 100, extent 200 give
    // 100 whatever the lower end is.
    const float fraction = static_cast<float>(pos) / static_cast<float>(upper);
    const float limit = fraction * static_cast<float>(extent);
    if (std::isnan(limit))
        return 0;
    return static_cast<int>(std::clamp(limit, 0.0f, static_cast<float>(extent)));
}

ProgressRamp::Fill ProgressRamp::Bands(Rgb start, Rgb end, int extent, int limit) {
    int dR = end.r - start.r;
    int dG = end.g - start.g;
    int dB = end.b - start.b;
    // With equal ends, the differences take the start colour's own components, so the band count
    // becomes that colour's largest component.
    if (dR == 0 && dG == 0 && dB == 0) {
        dR = start.r;
        dG = start.g;
        dB = start.b;
    }
    int n = std::max({std::abs(dR), std::abs(dG), std::abs(dB)});
    // For black to black the differences are all zero, so all 255 bands stay black.
    if (start == end && start == Rgb{})
        n = kBlackRampBands;

    Fill fill;
    fill.backgroundFrom = extent;
    // With no bands or no bar nothing is drawn, and backgroundFrom stays at extent.
    if (n <= 0 || extent <= 0)
        return fill;
    // Extent 100 and n 50 give bands two pixels wide. Limit 9 stops after the band 8..10, so the
    // background starts at 10.
    const float size = static_cast<float>(extent) / static_cast<float>(n);
    const float incR = static_cast<float>(dR) / static_cast<float>(n);
    const float incG = static_cast<float>(dG) / static_cast<float>(n);
    const float incB = static_cast<float>(dB) / static_cast<float>(n);
    fill.bands.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        Band band;
        band.from = static_cast<int>(static_cast<float>(i) * size);
        band.to = static_cast<int>(static_cast<float>(i + 1) * size);
        band.colour = {Component(start.r, incR, i), Component(start.g, incG, i),
                       Component(start.b, incB, i)};
        fill.bands.push_back(band);
        // The band that first passes the limit is still drawn, and the background starts at its
        // end.
        if (limit < band.to) {
            fill.backgroundFrom = band.to;
            break;
        }
    }
    return fill;
}
