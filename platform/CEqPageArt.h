#pragma once

class QPainter;

// Captions of the equaliser page: six band columns EQ1 to EQ6 with their rows.
class CEqPageArt {
public:
    static void Paint(QPainter& p);
};
