/*
 * Routes each trace line to the installed sink or, when none is set, to stderr with a newline
 * added. One mutex covers both tracing and swapping the sink, and the sink runs while it is held,
 * so a sink must not call back into either function.
 */
#include "comm/Serial/SerialTrace.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace {
// Function-local statics are built on first use, so tracing works even before or across other
// static initialization.
std::mutex& TraceMutex() {
    static std::mutex mutex;
    return mutex;
}

SerialTraceSink& Sink() {
    static SerialTraceSink sink;
    return sink;
}
} // namespace

void SerialTrace(std::string_view line) {
    // The listener thread traces too.
    const std::lock_guard lock(TraceMutex());
    if (Sink()) {
        Sink()(line);
        return;
    }
    std::string text(line);
    text += '\n';
    std::fputs(text.c_str(), stderr);
}

SerialTraceSink SetSerialTraceSink(SerialTraceSink sink) {
    const std::lock_guard lock(TraceMutex());
    return std::exchange(Sink(), std::move(sink));
}
