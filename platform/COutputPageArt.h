#pragma once

class QPainter;

// Captions of an output's main page: gain with the fader scale, delay, polarity, crossover,
// limiter and routing.
class COutputPageArt {
public:
    static void Paint(QPainter& p);

private:
    static void PaintGain(QPainter& p);
    static void PaintCrossover(QPainter& p);
    static void PaintLimiter(QPainter& p);
    static void PaintRouting(QPainter& p);
};
