#pragma once

#include <QAbstractButton>
#include <QColor>

class ISkinSource;

// Stand-in for the text button with a shaded face: shaded and framed while hovered, or a flat
// fill in coloured mode (the down colour while drawn down, grey while up).
class CPlaceholderStyleButton : public QAbstractButton {
    Q_OBJECT

public:
    CPlaceholderStyleButton(const ISkinSource& skins, QWidget* parent);

    void SetTextColor(const QColor& colour);
    QColor GetTextColor() const { return m_crText; }
    void SetDownColor(const QColor& colour) { m_crDown = colour; }
    void SetDown(bool down);
    bool IsDown() const { return m_bDown; }
    void SetColoredMode(bool on);
    bool IsColoredMode() const { return m_bColoredMode; }

    QSize sizeHint() const override { return {90, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const ISkinSource& m_Skins;
    QColor m_crText{0, 0, 0};
    QColor m_crDown{0, 0, 255};
    QColor m_crUp{128, 128, 128};
    bool m_bDown = false;
    bool m_bColoredMode = false;
    bool m_bHover = false;
};
