/*
 * A QWidget that carries CDlgBase's ID-addressed controls and timers.
 */
#include "platform/CDlgWindow.h"

CDlgWindow::CDlgWindow(QWidget* parent) : QWidget(parent) {}
