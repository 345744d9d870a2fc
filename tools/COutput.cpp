/*
 * Writes a command's result lines to standard output and checks, when the command ends, that every
 * write reached it.
 */
#include "tools/COutput.h"

#include "tools/CTextUtil.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

void COutput::Line(std::initializer_list<std::string> fields) {
    std::string line;
    for (const std::string& field : fields) {
        // Comparing addresses finds the first field even when two fields hold equal text, so a tab
        // goes before every field but the first.
        if (&field != fields.begin())
            line += '\t';
        line += CTextUtil::Printable(field);
    }
    std::cout << line << '\n';
}

bool COutput::Flush(const std::string& command) {
    // errno is cleared so that only a failure of this flush is named.
    errno = 0;
    std::cout.flush();
    const bool flushed = std::fflush(stdout) == 0;
    const int err = errno;
    if (flushed && std::cout.good() && std::ferror(stdout) == 0)
        return true;
    std::cerr << "dspctl " << command << ": cannot write to standard output"
              << (err != 0 ? std::string(" (") + std::strerror(err) + ")" : std::string()) << '\n';
    return false;
}
