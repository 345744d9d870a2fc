#pragma once

class QWidget;

// What a control tells the window it sits in. Controls stay dumb: a value in, a notification
// out; the window's handlers know which model field a control edits.
//
// Contract for every control:
// - Notify only through CNotify, and return at once when it answers false: the owner may
//   have retired the control (a page change) while handling the notification.
// - A field commits its typed value once, when it loses the keyboard focus; it never commits
//   on the Enter key itself (the window takes the focus on Enter and Esc, which commits).
// - Controls that only show something (texts, lamps, the graph, progress) take no focus, so a
//   click on them leaves the field being typed in alone.
class IControlOwner {
public:
    virtual ~IControlOwner() = default;
    // Control `id` reports notification `code` (0: clicked, changed or committed).
    virtual void OnCommand(int id, int code) = 0;
    // A vertical scroll bar (the fader) reports a scroll request `code` at position `pos`.
    virtual void OnVScroll(int code, int pos, QWidget& bar) {
        static_cast<void>(code);
        static_cast<void>(pos);
        static_cast<void>(bar);
    }
};
