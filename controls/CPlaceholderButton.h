#pragma once

#include <QAbstractButton>
#include <QColor>

class ISkinSource;

// Stand-in for the skinned bitmap button: paints its normal or selected face from the skin
// store and its caption over it. Draws nothing until all three bitmap numbers are set.
class CPlaceholderButton : public QAbstractButton {
    Q_OBJECT

public:
    CPlaceholderButton(const ISkinSource& skins, QWidget* parent);

    void SetBitmaps(int normal, int selected, int third);
    void SetSelected(bool selected);
    bool IsSelected() const { return m_bSelected; }
    void SetHandCursor(bool on);
    int GetNormalBitmap() const { return m_nBitmapNormal; }
    int GetSelectedBitmap() const { return m_nBitmapSelected; }

    QSize sizeHint() const override { return {80, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ISkinSource& m_Skins;
    int m_nBitmapNormal = 0;
    int m_nBitmapSelected = 0;
    int m_nBitmapThird = 0;
    bool m_bSelected = false;
    QColor m_crText{255, 255, 255};
    QColor m_crTextSelected{255, 0, 0};
};
