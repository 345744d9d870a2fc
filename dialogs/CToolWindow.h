#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <climits>

class QPushButton;
class QString;
class QWidget;

// What the console's tool windows (traffic monitor, journal, several-unit send) share: they
// close with a Close button, Esc and Ctrl+W, and open beside the console, never over its menus.
class CToolWindow {
public:
    // Esc and Ctrl+W close the window.
    static void AddCloseKeys(QWidget& window);
    // A "Close" button (a child of the window, named objectName) that closes it; the keys too.
    static QPushButton* MakeCloseButton(QWidget& window, const QString& objectName,
                                        const QString& tip);
    // Where a window of the given size goes beside its owner: to the right where the screen
    // has room, else to the left, else against the screen's right edge. Where it must cover
    // the owner, its top stays at or below clearTop (the end of the owner's menus).
    static QPoint PlaceBeside(const QRect& owner, const QSize& size, const QRect& room,
                              int clearTop = INT_MIN);
    // Places the window beside its parent's window on that window's screen.
    static void PlaceBesideOwner(QWidget& window);
    // Shows the window and brings it to the front; placed beside its owner the first time
    // (`placed` is set then), later where the operator left it.
    static void Open(QWidget& window, bool& placed);
};
