#pragma once

#include <QLineEdit>

// Stand-in for the numeric field: shows the text of a position for its format type, range and
// step, and notifies its window once when it loses the focus (the commit). Conversion of the
// typed text and range checks come with the real field.
class CPlaceholderEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit CPlaceholderEdit(QWidget* parent);

    void SetFormat(int type, int min, int max, double step);
    // Shows position p (types with no text of their own leave the text alone).
    void ShowPosition(int p);
    int GetType() const { return m_nType; }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    int m_nType = 0;
    int m_nMin = 0;
    int m_nMax = 0;
    double m_dStep = 1.0;
};
