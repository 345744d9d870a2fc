#pragma once

#include <QLabel>

#include <cstdint>

// A caption that draws no background of its own, so the page bitmap shows around its letters;
// a new text leaves no trace of the old one. Takes no focus and lets no click through.
class CTransparentStatic : public QLabel {
    Q_OBJECT

public:
    explicit CTransparentStatic(QWidget* parent = nullptr);

    // Layout from the static control's style bits (StaticTextFlags).
    void SetStaticStyle(std::uint32_t style);
    std::uint32_t GetStaticStyle() const { return m_nStyle; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::uint32_t m_nStyle = 0;
};
