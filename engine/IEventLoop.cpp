#include "engine/IEventLoop.h"

#include <cstdlib>

int IEventLoop::PeriodDivisor() {
    // Only the end-to-end tests set this, to run long transfers quickly; it is no option of the
    // command line and real use never sets it.
    const char* text = std::getenv("DSPCTL_TEST_ONLY_PERIOD_DIVISOR");
    if (text == nullptr)
        return 1;
    const int divisor = std::atoi(text);
    return divisor >= 1 && divisor <= 100 ? divisor : 1;
}
