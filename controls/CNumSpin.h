#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

class CNumEdit;

// The up-down button beside a numeric field: steps the field's position within its range and
// tells the parent at most once per 400 ms while held (mouse or arrow key), and once more on
// release.
class CNumSpin : public QWidget {
    Q_OBJECT

public:
    // Timer that paces the notifications while the button is held.
    static constexpr int kNotifyTimerId = 550;
    static constexpr int kRepeatMs = 400;

    explicit CNumSpin(QWidget* parent = nullptr);

    virtual void SetBuddy(CNumEdit* buddy);
    virtual CNumEdit* GetBuddy() const;
    virtual void GetRange32(int& lo, int& hi) const;
    // Also gives the range to the buddy.
    virtual void SetRange32(int lo, int hi);
    // Takes over a value typed into the buddy.
    virtual int GetPos();
    // A position outside the range shows "Pos设定错误" and changes nothing.
    virtual void SetPos(int p);
    virtual int IsBuddyModified() const;

    // One step of `delta` positions, as the arrows do.
    void OnDeltaPos(int delta);
    // A tick of the notification timer.
    void OnNotifyTimer();
    bool IsNotifyTimerRunning() const { return m_NotifyTimer.isActive(); }
    bool IsHeld() const { return m_bHeld != 0; }

    QSize sizeHint() const override { return {16, 20}; }

signals:
    // The operator changed the value; code is always 0.
    void Command(int id, int code);

protected:
    // Up and Down in the buddy field step like the arrows, and tell the owner like them.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void Notify();
    void AutoRepeat();
    void Hold();
    void Let();

    QPointer<CNumEdit> m_pBuddy;
    int m_nPos = 0;
    int m_nLo = 0;
    int m_nHi = 0;
    int m_nRepeatMs = kRepeatMs;
    int m_bHeld = 0;
    int m_bChanged = 0;

    int m_nHeldDirection = 0; // +1 upper arrow, -1 lower arrow, 0 none
    QBasicTimer m_NotifyTimer;
    QBasicTimer m_AutoRepeatTimer;
    QElapsedTimer m_HeldFor;
};
