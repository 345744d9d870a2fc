#pragma once

#include <QColor>
#include <QWidget>

// Stand-in for the gradient progress bar: a ramp from the start to the end colour up to the
// position; empty at or below the lower end and above the upper end.
class CPlaceholderProgress : public QWidget {
    Q_OBJECT

public:
    explicit CPlaceholderProgress(QWidget* parent);

    void SetRange(int lower, int upper);
    void SetPos(int pos);
    int GetPos() const { return m_nPos; }
    int GetLower() const { return m_nLower; }
    int GetUpper() const { return m_nUpper; }
    void SetStartColor(const QColor& c) { m_crStart = c; }
    void SetEndColor(const QColor& c) { m_crEnd = c; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
    QColor m_crStart{255, 0, 0};
    QColor m_crEnd{0, 0, 255};
    QColor m_crBackground{0x2b, 0x2f, 0x37};
};
