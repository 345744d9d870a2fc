#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

// One QApplication for the whole test program (tests run under the offscreen platform). It is
// torn down by the test environment, before static destruction: Qt's own globals are gone by
// then.
class QtTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override { App(); }
    void TearDown() override { Holder().reset(); }

    static QApplication& App() {
        static int argc = 1;
        static char name[] = "test_app";
        static char* argv[] = {name, nullptr};
        if (!Holder())
            Holder() = std::make_unique<QApplication>(argc, argv);
        return *Holder();
    }

private:
    static std::unique_ptr<QApplication>& Holder() {
        static std::unique_ptr<QApplication> app;
        return app;
    }
};

// gtest owns the environment it is given.
inline ::testing::Environment* const kQtTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtTestEnvironment);

inline QApplication& QtTestApp() {
    return QtTestEnvironment::App();
}
