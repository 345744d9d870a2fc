// The reference for the console's start-up: a Qt program that shows one empty window of the
// console's client size and nothing else, with the same first-paint probe. Built a second time
// as startup_label, with one word of text: what showing any text at all costs (the font
// configuration read, one font opened).
#include "platform/CFirstPaintProbe.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(1024, 745);
#ifdef STARTUP_ONE_LABEL
    QLabel label(QStringLiteral("Input"), &window);
    label.move(10, 10);
#endif
    CFirstPaintProbe::Install(window);
    window.show();
    return QApplication::exec();
}
