/*
 * Supplies IRunObserver::Quiet(), one shared observer whose callbacks do nothing and whose
 * StopAsked always returns false, so progress and warnings are dropped and no stop is requested.
 */
#include "tools/IRunObserver.h"

namespace {

class CQuietObserver final : public IRunObserver {
public:
    void Progress(const std::string&, int, int) override {}
    void ProgressEnded() override {}
    void Warning(const std::string&, const std::string&) override {}
    void AttachLoop(int) override {}
    void DetachLoop(int) override {}
    bool StopAsked() const override { return false; }
};

} // namespace

IRunObserver& IRunObserver::Quiet() {
    // Stateless: one for every thread.
    static CQuietObserver quiet;
    return quiet;
}
