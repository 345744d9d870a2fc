// The minimal window with one word of text: what showing any text at all costs a Qt program
// at start-up (the font configuration read, one font opened), beside the empty window.
#include "platform/CFirstPaintProbe.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(1024, 745);
    QLabel label(QStringLiteral("Input"), &window);
    label.move(10, 10);
    CFirstPaintProbe::Install(window);
    window.show();
    return QApplication::exec();
}
