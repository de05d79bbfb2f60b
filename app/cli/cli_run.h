#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace jdrank::cli {

// Runs jdrank-cli with the arguments after the program name: status texts on `err` as they
// come, the report (lines or JSON) on `out` once every lookup has ended. With `errIsTerminal`
// a progress line is kept up to date on `err`. Returns the exit status.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           bool errIsTerminal);

}  // namespace jdrank::cli
