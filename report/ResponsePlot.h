#pragma once

#include <QRectF>
#include <QString>

class CAudio_Data;
class QPainter;

// The response graph on paper or in a picture: the grid of the console's graph (20 Hz to
// 20 kHz, +20 to -60 dB) and the composite curve of one output, or of all eight.
namespace report {
constexpr int kAllOutputs = -1;
void PaintResponse(QPainter& painter, const QRectF& area, const CAudio_Data& program,
                   int output = kAllOutputs);
// By the name's extension: .svg as a drawing, anything else as a PNG picture.
bool WriteGraph(const CAudio_Data& program, const QString& file);
} // namespace report
