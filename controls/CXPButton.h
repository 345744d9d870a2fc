#pragma once

#include <QAbstractButton>
#include <QColor>

class ISkinSource;

// A bitmap button with a selected state: the face shows the normal or the selected bitmap
// stretched to the button, with the caption over it. Nothing is drawn until all three bitmap
// numbers are set; there is no pushed or focus look.
class CXPButton : public QAbstractButton {
    Q_OBJECT

public:
    // Notification code of a click.
    static constexpr int BN_CLICKED = 0;

    explicit CXPButton(const ISkinSource& skins, QWidget* parent = nullptr);

    void SetNormalBitmap(int id);
    void SetSelectedBitmap(int id);
    void SetThirdBitmap(int id);
    void SetSelected(int selected);
    int IsSelected() const { return m_bSelected; }
    void SetHandCursor(int on);
    int GetNormalBitmap() const { return m_nBitmapNormal; }
    int GetSelectedBitmap() const { return m_nBitmapSelected; }
    int GetThirdBitmap() const { return m_nBitmapThird; }

    QSize sizeHint() const override { return {80, 20}; }

signals:
    void Command(int id, int code);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Redraw();

    const ISkinSource& m_Skins;
    int m_nBitmapNormal = 0;
    int m_nBitmapSelected = 0;
    int m_nBitmapThird = 0;
    int m_bSelected = 0;
    QColor m_crText{255, 255, 255};
    QColor m_crTextSelected{255, 0, 0};
    int m_bHandCursor = 1;
};
