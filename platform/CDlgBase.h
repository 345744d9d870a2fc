#pragma once

#include "platform/CControlMap.h"
#include "platform/CWindowTimers.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <cassert>

// What every console window has, whether it is the main window or a modal dialog: controls
// addressed by numeric ID and timers kept by ID with one handler that receives the ID.
// Mixed into a QWidget-based and a QDialog-based window alike.
class CDlgBase {
public:
    CDlgBase(const CDlgBase&) = delete;
    CDlgBase& operator=(const CDlgBase&) = delete;
    virtual ~CDlgBase() = default;

    // The one lookup of a control by ID (null when the window has no such control).
    QWidget* GetDlgItem(int id) const { return m_Controls.Find(id); }
    std::vector<int> GetDlgItemIds() const { return m_Controls.Ids(); }
    // Typed lookup. Asking for an ID that is missing or holds another class is a programming
    // error: it asserts in debug builds and yields null in release, so callers must not
    // dereference without a check (WithItem does the check).
    template <class T> T* GetDlgItemAs(int id) const {
        T* item = qobject_cast<T*>(GetDlgItem(id));
        assert(item != nullptr && "no control of that class under that ID");
        return item;
    }
    // Runs f on control `id` as a T; nothing (after the debug assertion) when it is not one.
    template <class T, class F> bool WithItem(int id, F&& f) const {
        T* item = GetDlgItemAs<T>(id);
        if (item == nullptr)
            return false;
        f(*item);
        return true;
    }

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
    void SetTimer(int id, int periodMs) { m_Timers.Start(id, periodMs); }
    void KillTimer(int id) { m_Timers.Stop(id); }
    bool IsTimerRunning(int id) const { return m_Timers.IsRunning(id); }
    bool AnyTimerRunning() const { return m_Timers.AnyRunning(); }
    // The timer handler; public so that tests run a tick without waiting for it.
    virtual void OnTimer(int id);

protected:
    CDlgBase();

    CControlMap m_Controls;

private:
    CWindowTimers m_Timers;
};
