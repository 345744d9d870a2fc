/*
 * Turns a path problem found by CPathCheck into an exit code and says the problem on standard
 * error: usage for an output, refused for an input.
 */
#include "tools/CPathRefusal.h"

#include "engine/CPathCheck.h"
#include "tools/CSay.h"
#include "tools/ExitCodes.h"

int CPathRefusal::Output(const std::string& command, const std::string& path) {
    const std::string problem = CPathCheck::OutputProblem(path);
    return problem.empty() ? kExitOk : CSay::Line(command, problem + "; nothing sent", kExitUsage);
}

int CPathRefusal::Input(const std::string& command, const std::string& path) {
    const std::string problem = CPathCheck::InputProblem(path);
    return problem.empty() ? kExitOk : CSay::Line(command, problem, kExitRefused);
}
