#include "dialogs/CToolWindow.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kGapToOwner = 8;

// The top of what a window placed over the owner may cover: below a main window's menu bar
// and tool bars, that is where its client area starts.
int ClearTop(const QWidget& owner) {
    const auto* main = qobject_cast<const QMainWindow*>(&owner);
    if (main == nullptr || main->centralWidget() == nullptr)
        return INT_MIN;
    return main->centralWidget()->mapToGlobal(QPoint(0, 0)).y();
}

} // namespace

void CToolWindow::AddCloseKeys(QWidget& window) {
    auto* keys = new QAction(&window); // a child of the window
    keys->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
    QObject::connect(keys, &QAction::triggered, &window, &QWidget::close);
    window.addAction(keys);
}

QPushButton* CToolWindow::MakeCloseButton(QWidget& window, const QString& objectName,
                                          const QString& tip) {
    auto* close = new QPushButton(QStringLiteral("Close"), &window); // a child of the window
    close->setObjectName(objectName);
    close->setToolTip(tip);
    QObject::connect(close, &QPushButton::clicked, &window, &QWidget::close);
    AddCloseKeys(window);
    return close;
}

QPoint CToolWindow::PlaceBeside(const QRect& owner, const QSize& size, const QRect& room,
                                int clearTop) {
    QRect place(owner.topRight() + QPoint(kGapToOwner + 1, 0), size);
    if (room.isEmpty())
        return place.topLeft();
    if (place.right() > room.right()) {
        place.moveRight(owner.left() - kGapToOwner - 1);
        if (place.left() < room.left())
            place.moveRight(room.right());
    }
    if (place.bottom() > room.bottom())
        place.moveBottom(room.bottom());
    place.moveLeft(std::max(place.left(), room.left()));
    place.moveTop(std::max(place.top(), room.top()));
    // The owner's menus stay in reach, even if the window then reaches below the screen.
    if (place.intersects(owner) && place.top() < clearTop)
        place.moveTop(clearTop);
    return place.topLeft();
}

void CToolWindow::PlaceBesideOwner(QWidget& window) {
    QWidget* owner = window.parentWidget() != nullptr ? window.parentWidget()->window() : nullptr;
    if (owner == nullptr)
        return;
    const QScreen* screen = owner->screen();
    window.move(PlaceBeside(owner->frameGeometry(), window.frameGeometry().size(),
                            screen != nullptr ? screen->availableGeometry() : QRect(),
                            ClearTop(*owner)));
}

void CToolWindow::Open(QWidget& window, bool& placed) {
    if (!placed) {
        PlaceBesideOwner(window);
        placed = true;
    }
    window.show();
    window.raise();
    window.activateWindow();
}
