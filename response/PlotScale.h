#pragma once

// Mapping between the response plot's pixels and frequency / level.
//
// x runs logarithmically from 20 Hz (x = 0) to 20 kHz (x = 3 * (W div 3)); y runs linearly from
// +20 dB (y = 0) down to -60 dB (y = H), so the 0 dB line sits a quarter of the way down.
// Coordinates are relative to the plot's top-left corner, which lies at (kPlotLeft, kPlotTop)
// in the graph's client area.
//
// Filter parameters read from a program file are taken as they are, so these functions also see
// NaN, infinities and absurd magnitudes. Pixel results are therefore limited to
// +-kPlotPixelLimit (NaN gives 0): far off the plot, yet small enough that callers can still add
// offsets and sum several curves in int without overflow.

constexpr int kPlotLeft = 35;
constexpr int kPlotTop = 10;
constexpr int kPlotPixelLimit = 1'000'000;

// Lowest and highest frequency of the plot, Hz.
constexpr double kPlotMinFreq = 20.0;
constexpr double kPlotMaxFreq = 20000.0;
// Level at the top and the bottom of the draggable upper half of the plot, dB.
constexpr double kPlotMaxDb = 20.0;
constexpr double kPlotMinDb = -20.0;

int FreqToX(double f, int W);
// 20.0 .. 20000.0 Hz; a plot narrower than 3 pixels has no frequency axis and gives 20.0.
double XToFreq(int x, int W);
int DbToY(double dB, int H);
// -20.0 .. +20.0 dB in 0.1 dB steps, each step returned as the value v for which truncating
// (v + 20) * 10 toward zero yields the step's gain code (0..400); the row of the 0 dB line,
// DbToY(0, H), gives exactly 0.0 at any height. A plot without height gives 0.0.
double YToDb(int y, int H);
