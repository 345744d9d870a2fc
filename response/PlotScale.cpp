#include "response/PlotScale.h"

#include <algorithm>
#include <cmath>

namespace {

// Truncates toward zero like a plain double-to-int conversion, but never outside the pixel
// limit, where that conversion would be undefined.
int TruncatePixel(double v) {
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(v, -double(kPlotPixelLimit), double(kPlotPixelLimit)));
}

// Plot height in dB and the number of gain codes per dB.
constexpr double kPlotRangeDb = 80.0;
constexpr double kCodesPerDb = 10.0;

} // namespace

int FreqToX(double f, int W) {
    return TruncatePixel(std::log10(f / kPlotMinFreq) * (W / 3));
}

double XToFreq(int x, int W) {
    const int decade = W / 3;
    if (decade <= 0)
        return kPlotMinFreq;
    const double f = kPlotMinFreq * std::pow(10.0, double(x) / decade);
    return std::clamp(f, kPlotMinFreq, kPlotMaxFreq);
}

int DbToY(double dB, int H) {
    return TruncatePixel(double(H) / kPlotRangeDb * (kPlotMaxDb - dB) + 0.5);
}

double YToDb(int y, int H) {
    if (H <= 0 || y == DbToY(0.0, H))
        return 0.0;
    const double raw = std::clamp(kPlotMaxDb - y * kPlotRangeDb / H, kPlotMinDb, kPlotMaxDb);
    // Snap to the nearest gain code, then make sure the code survives a truncating conversion
    // back: code / 10 - 20 can land an ulp below the step (e.g. 2.9999999...).
    const long code = std::lround((raw - kPlotMinDb) * kCodesPerDb);
    double dB = code / kCodesPerDb + kPlotMinDb;
    while (static_cast<long>((dB - kPlotMinDb) * kCodesPerDb) < code)
        dB = std::nextafter(dB, kPlotMaxDb + 1.0);
    return dB;
}
