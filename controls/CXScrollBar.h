#pragma once

#include "controls/math/FaderGeometry.h"
#include "model/ColorRef.h"

#include <QBasicTimer>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <array>

class ISkinSource;

// The vertical gain fader: two end caps that step the position, a track and a thumb that is
// dragged. Position 0 is at the top. The owner hears steps at once and drag positions at most
// every 200 ms; it may destroy the fader from inside any notification.
class CXScrollBar : public QWidget {
    Q_OBJECT

public:
    // Notification codes.
    static constexpr int SB_LINEUP = 0;
    static constexpr int SB_LINEDOWN = 1;
    static constexpr int SB_THUMBTRACK = 5;
    static constexpr int SB_ENDSCROLL = 8;

    // Timers: cap repeat, cap repeat delay, hover check, drag notification.
    static constexpr int kTimerRepeat = 1;
    static constexpr int kTimerRepeatDelay = 2;
    static constexpr int kTimerHover = 3;
    static constexpr int kTimerTrack = 4;

    explicit CXScrollBar(const ISkinSource& skins, QWidget* parent = nullptr);

    // Takes the place of `placeholder` (hidden) in `parent`; the geometry is fixed from then on,
    // also when the fader is moved or resized. False when there is no placeholder.
    bool CreateFromStatic(QWidget& parent, QWidget* placeholder);

    void SetRange(int min, int max, bool redraw);
    // Not clamped; returns the previous position.
    int SetPos(int pos, bool redraw);
    int GetPos() const { return m_nPos; }
    int GetRange() const { return m_nRange; }
    void SetThumbColor(ColorRef colour);

    int GetThumbTop() const { return m_nThumbTop; }
    QRect GetThumbRect() const { return m_rectThumb; }
    QRect GetClientRect() const { return m_rectClient; }
    int GetThumbHeight() const { return m_nBitmapHeight; }
    bool IsOverThumb() const { return m_bOverThumb != 0; }

    // A tick of fader timer `id` (1..4); public so tests can run one without waiting.
    void OnTimer(int id);
    bool IsTimerRunning(int id) const;

signals:
    // pos carries the low 16 bits of the position for SB_THUMBTRACK and SB_ENDSCROLL, else 0.
    void VScroll(int id, int code, int pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    FaderGeometry Geometry() const;
    QRect TopCap() const;
    QRect BottomCap() const;
    void PositionToThumb();
    void ThumbToPosition();
    void Draw();
    // Each returns false when the owner destroyed the fader in its notification.
    bool StepUp();
    bool StepDown();
    bool Send(int code);
    void StartTimer(int id, int periodMs);
    void StopTimer(int id);
    void SetOverThumb(bool over);
    void BuildThumbImages();

    const ISkinSource& m_Skins;
    QPointer<QWidget> m_pParent;
    int m_nThumbTop = 25;
    int m_nBitmapWidth = 25;
    int m_nBitmapHeight = 25;
    int m_nPos = 0;
    int m_nMinPos = 0;
    int m_nMaxPos = 0;
    int m_nRange = 0;
    QRect m_rectThumb{QPoint(-1, -1), QPoint(-2, -2)};
    QRect m_rectClient{QPoint(-1, -1), QPoint(-2, -2)};
    ColorRef m_crThumb = 0x0000FF;
    ColorRef m_crThumbHot = 0x00CCFF;
    int m_bColorThumb = 0;
    int m_bOverThumb = 0;
    int m_bTopHeld = 0;
    int m_bBottomHeld = 0;
    int m_bThumbHeld = 0;
    int m_bDragging = 0;
    int m_bTrackPending = 0;

    std::array<QBasicTimer, 4> m_Timers;
    QImage m_imgTrack;
    QImage m_imgTopCap;
    QImage m_imgBottomCap;
    // The thumb with its key pixels replaced, normal and under the pointer.
    QImage m_imgThumb;
    QImage m_imgThumbHot;
};
