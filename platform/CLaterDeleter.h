#pragma once

#include <QWidget>

// Deleter for a control that comes and goes while the program runs (the fader): it is hidden
// and retired at once and deleted when the event loop next gets control, so it is never
// deleted under one of its own handlers that notified the owner.
struct CLaterDeleter {
    void operator()(QWidget* control) const;
};
