#pragma once

#include <iosfwd>
#include <string>

class CSendCheck;

namespace SendReport {

// 0 when every read of check came back matching (or it reads nothing back); otherwise 1, with
// each differing setting listed on err, then one closing line.
int Report(const CSendCheck& check, const std::string& command, const std::string& where,
           std::ostream& err);

} // namespace SendReport
