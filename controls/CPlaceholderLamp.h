#pragma once

#include <QWidget>

#include <array>

// Stand-in for the six-segment level lamp: segment k is lit while bit k + 1 of the level byte
// is clear. All segments start dark.
class CPlaceholderLamp : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSegments = 6;
    static constexpr int kDarkLevel = 255;

    explicit CPlaceholderLamp(QWidget* parent);

    void SetLevel(int level);
    bool IsSegmentLit(int k) const;
    bool IsDark() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<bool, kSegments> m_bDark{true, true, true, true, true, true};
};
