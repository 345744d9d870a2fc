#pragma once

#include <QLineEdit>

// A numeric field: shows a position of its parameter's scale in the parameter's unit (the
// kind) and takes a typed value back when the operator leaves the field, clamping what lies
// outside the kind's limits with "Out of Range".
class CNumEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit CNumEdit(QWidget* parent = nullptr);

    void SetKind(int kind);
    int GetKind() const { return m_nKind; }
    // The unit of the kind's numbers ("dB", "Hz", "ms"), unless another one was set; empty for
    // kinds without one.
    QString Unit() const;
    void SetUnit(const QString& unit) { m_strUnit = unit; }
    // Does not refresh the text.
    void SetRange(int min, int max);
    int GetMin() const { return m_nMin; }
    int GetMax() const { return m_nMax; }
    void SetStep(double step) { m_dStep = step; }
    double GetStep() const { return m_dStep; }
    // A position outside the range shows "Pos Error" and changes nothing.
    void SetPos(int p);
    // Takes over a typed value silently (left alone when outside the kind's limits).
    int GetPos();
    int IsModified() const { return m_bModified; }
    void SetModified(int b) { m_bModified = b; }

    virtual void UpdateText();

signals:
    // The operator changed the value; code is always 0.
    void Command(int id, int code);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnKillFocus();

    int m_nPos = 0;
    int m_nKind = 0;
    int m_nMin = 0;
    int m_nMax = 0;
    int m_bModified = 0;
    double m_dStep = 0.0;
    QString m_strUnit;
};
