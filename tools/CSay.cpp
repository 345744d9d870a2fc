/*
 * Prints a command's message on standard error and hands back the exit code.
 */
#include "tools/CSay.h"

#include "tools/CTextUtil.h"

#include <iostream>

int CSay::Line(const std::string& command, const std::string& text, int code) {
    std::cerr << "dspctl " << command << ": " << CTextUtil::Printable(text) << '\n';
    return code;
}
