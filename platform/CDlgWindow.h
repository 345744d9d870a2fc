#pragma once

#include "platform/CControlMap.h"

#include <QBasicTimer>
#include <QWidget>

#include <map>

// A window whose controls are addressed by numeric ID and whose timers are kept by ID, the
// way the console's windows were written: show, hide, enable, text and place by ID, and one
// timer handler that receives the ID.
class CDlgWindow : public QWidget {
    Q_OBJECT

public:
    explicit CDlgWindow(QWidget* parent = nullptr);

    // The one lookup of a control by ID (null when the window has no such control).
    QWidget* GetDlgItem(int id) const { return m_Controls.Find(id); }
    template <class T> T* GetDlgItemAs(int id) const { return qobject_cast<T*>(GetDlgItem(id)); }

    void ShowItem(int id, bool show);
    // Whether the control would be visible with the window shown (it is not hidden itself).
    bool IsItemShown(int id) const;
    void EnableItem(int id, bool enable);
    bool IsItemEnabled(int id) const;
    void SetItemText(int id, const QString& text);
    QString GetItemText(int id) const;
    // Place in client pixels; the z-order is never touched.
    void MoveItem(int id, int x, int y, int width, int height);
    void MoveItem(int id, int x, int y); // keeps the size
    QRect GetItemRect(int id) const;

    // Starts (or restarts) timer `id` with the given period.
    void SetTimer(int id, int periodMs);
    void KillTimer(int id);
    bool IsTimerRunning(int id) const;
    bool AnyTimerRunning() const;
    // The timer handler; public so that tests run a tick without waiting for it.
    virtual void OnTimer(int id);

protected:
    void timerEvent(QTimerEvent* event) override;

    CControlMap m_Controls;

private:
    std::map<int, QBasicTimer> m_Timers;
};
