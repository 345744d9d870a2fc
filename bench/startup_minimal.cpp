// The reference for the console's start-up: a Qt program that shows one empty window of the
// console's client size and nothing else, with the same first-paint probe.
#include "platform/CFirstPaintProbe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(1024, 745);
    CFirstPaintProbe::Install(window);
    window.show();
    return QApplication::exec();
}
