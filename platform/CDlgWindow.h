#pragma once

#include "platform/CDlgBase.h"

#include <QWidget>

// A top-level window (the console's main window) with controls and timers by ID.
class CDlgWindow : public QWidget, public CDlgBase {
    Q_OBJECT

public:
    explicit CDlgWindow(QWidget* parent = nullptr);
};
