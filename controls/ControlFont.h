#pragma once

#include <QFont>

// The captions' face: Verdana where installed, else the system's sans serif.
class ControlFont {
public:
    static QFont Make(int pixelSize, int weight);
};
