#pragma once

#include <QColor>
#include <QWidget>

class ISkinSource;

// Stand-in for the gain fader: track, caps and thumb from the skin store, the thumb placed from
// the position (0 at the top). A press reports the position it stands for to the window;
// dragging, stepping and the fader's timers come with the real fader.
class CPlaceholderFader : public QWidget {
    Q_OBJECT

public:
    CPlaceholderFader(const ISkinSource& skins, QWidget* parent);

    void SetRange(int min, int max);
    void SetPos(int pos);
    int GetPos() const { return m_nPos; }
    void SetThumbColor(const QColor& c) { m_crThumb = c; }

    // Scroll code of a press: the thumb was put at a position.
    static constexpr int kThumbPosition = 4;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int ThumbTop() const;

    const ISkinSource& m_Skins;
    int m_nRange = 0;
    int m_nPos = 0;
    QColor m_crThumb{255, 0, 0};
};
