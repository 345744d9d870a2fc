#pragma once

#include <string>

// Outcome of a file operation; `error` says what went wrong, naming the file and the reason.
struct FileResult {
    bool ok = false;
    std::string error;
    explicit operator bool() const { return ok; }
};
