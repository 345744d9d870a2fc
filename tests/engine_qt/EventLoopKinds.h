#pragma once

#include "engine/CPollEventLoop.h"
#include "engine/qt/CQtEventLoop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace event_loop_kinds {

// The Qt loop needs an application object for the whole program; the poll loop does not mind
// one.
class CoreAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_engine_qt";
        static char* argv[] = {name, nullptr};
        m_pApp = std::make_unique<QCoreApplication>(argc, argv);
    }
    void TearDown() override { m_pApp.reset(); }

private:
    std::unique_ptr<QCoreApplication> m_pApp;
};

// gtest owns the environment it is given.
inline ::testing::Environment* const kCoreApp =
    ::testing::AddGlobalTestEnvironment(new CoreAppEnvironment);

using MakeLoop = std::function<std::unique_ptr<IEventLoop>(IRunObserver*)>;

struct LoopKind {
    const char* name;
    MakeLoop make;
};

// Every event loop the engine runs on.
inline const std::vector<LoopKind>& Kinds() {
    static const std::vector<LoopKind> kinds = {
        {"Poll",
         [](IRunObserver* o) -> std::unique_ptr<IEventLoop> {
             return std::make_unique<CPollEventLoop>(o);
         }},
        {"Qt",
         [](IRunObserver* o) -> std::unique_ptr<IEventLoop> {
             return std::make_unique<CQtEventLoop>(o);
         }},
    };
    return kinds;
}

inline std::vector<const LoopKind*> KindPointers() {
    std::vector<const LoopKind*> v;
    for (const LoopKind& k : Kinds())
        v.push_back(&k);
    return v;
}

} // namespace event_loop_kinds
