#include "tools/CSay.h"

#include <iostream>

int CSay::Line(const std::string& command, const std::string& text, int code) {
    std::cerr << "dspctl " << command << ": " << text << '\n';
    return code;
}
