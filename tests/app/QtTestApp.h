#pragma once

#include <QApplication>

#include <memory>

// One QApplication for the whole test program (tests run under the offscreen platform).
inline QApplication& QtTestApp() {
    static int argc = 1;
    static char name[] = "test_app";
    static char* argv[] = {name, nullptr};
    static const auto app = std::make_unique<QApplication>(argc, argv);
    return *app;
}
