#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

// A 1-pixel frame drawn just outside the control that has the keyboard focus, over the skinned
// window: the controls' own pictures stay as they are. Only focus that came by the keyboard
// is marked, so a mouse user sees the window as it always was.
class CFocusMark : public QWidget {
    Q_OBJECT

public:
    CFocusMark(QWidget& area, const QColor& colour);
    ~CFocusMark() override;

    // Whether focus that came for this reason is marked.
    static bool IsKeyboardReason(Qt::FocusReason reason);
    // Frames `focus` when it lies inside the area (the area itself excluded), else hides.
    void Follow(QWidget* focus);
    QWidget* Target() const { return m_pTarget; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();

    QWidget& m_Area;
    QColor m_crFrame;
    QPointer<QWidget> m_pTarget;
};
