#pragma once

#include "model/ColorRef.h"

#include <QAbstractButton>
#include <QColor>

// A text button with a shaded face that lights a warm frame while the pointer rests on it and
// a blue frame while it has the focus; in coloured mode a flat fill instead (the down colour
// while drawn down, grey while up).
class CXPStyleButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int BN_CLICKED = 0;

    explicit CXPStyleButton(QWidget* parent = nullptr);

    void SetTextColor(ColorRef colour);
    ColorRef GetTextColor() const { return m_crText; }
    // No repaint.
    void SetDownColor(ColorRef colour) { m_crDown = colour; }
    void SetDown(int down);
    int IsDown() const { return m_bDown; }
    // White text; no repaint.
    void SetColoredMode(int on);
    int IsColoredMode() const { return m_bColoredMode; }
    int IsHover() const { return m_bHover; }

    QSize sizeHint() const override { return {90, 22}; }

signals:
    void Command(int id, int code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

    virtual void DrawShading(QPainter& p, const QRect& rect);
    virtual void DrawHoverFrame(QPainter& p, const QRect& rect);

private:
    ColorRef m_crText = 0x000000;
    ColorRef m_crDown = 0xFF0000; // blue until SetDownColor
    ColorRef m_crUp = 0x808080;
    int m_bDown = 0;
    int m_bColoredMode = 0;
    int m_bHover = 0;
    int m_bFocus = 0;
    int m_bPressed = 0;
};
