#pragma once

#include "model/ColorRef.h"

#include <QColor>
#include <QWidget>

// A progress bar filled with colour bands from the start to the end colour; empty at or below
// its lower end and above its upper end, never overfull.
class CGradientProgressCtrl : public QWidget {
    Q_OBJECT

public:
    explicit CGradientProgressCtrl(QWidget* parent = nullptr);

    // Puts the position at the lower end.
    void SetRange(int lower, int upper);
    void SetPos(int pos);
    int GetPos() const { return m_nPos; }
    int GetLower() const { return m_nLower; }
    int GetUpper() const { return m_nUpper; }
    // No repaint.
    void SetStartColor(ColorRef colour) { m_crStart = colour; }
    void SetEndColor(ColorRef colour) { m_crEnd = colour; }
    void SetVertical(bool vertical);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
    ColorRef m_crStart = 0x0000FF;
    ColorRef m_crEnd = 0xFF0000;
    QColor m_crBackground;
    bool m_bVertical = false;
};
