#pragma once

#include <QPointer>
#include <QWidget>

class CPlaceholderEdit;

// Stand-in for the spinner that sits at the right end of its numeric field: keeps a position
// in its range and shows it in the field.
class CPlaceholderSpin : public QWidget {
    Q_OBJECT

public:
    explicit CPlaceholderSpin(QWidget* parent);

    void SetBuddy(CPlaceholderEdit* buddy);
    void SetRange(int min, int max);
    void SetPos(int pos);
    int GetPos() const { return m_nPos; }
    int GetMin() const { return m_nMin; }
    int GetMax() const { return m_nMax; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<CPlaceholderEdit> m_pBuddy;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nPos = 0;
};
