#pragma once

class QPainter;

// The console's window icon, painted into a square of any size.
class CIconArt {
public:
    static void Paint(QPainter& p, int size);
};
