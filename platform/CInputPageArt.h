#pragma once

class QPainter;

// Captions of an input's main page: delay and polarity.
class CInputPageArt {
public:
    static void Paint(QPainter& p);
};
