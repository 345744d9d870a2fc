#pragma once

#include "controls/math/LampSegments.h"

#include <QRect>
#include <QWidget>

#include <array>

// A six-segment level lamp: four green, one yellow, one red segment, lit from the level byte
// the processor reports. Takes no focus and lets no click through to the window.
class CSLamp : public QWidget {
    Q_OBJECT

public:
    explicit CSLamp(QWidget* parent = nullptr);

    // Segment geometry from the client size; the owner calls it once after placing the lamp.
    void InitSegments();
    void SetLevel(int level);
    // The level byte last shown (255: dark).
    int GetLevel() const { return m_nLevel; }
    bool IsSegmentLit(int k) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_nSegments = LampSegments::kCount;
    int m_nLevel = 255;
    std::array<bool, LampSegments::kCount> m_bDark{true, true, true, true, true, true};
    QRect m_rcClient;
};
