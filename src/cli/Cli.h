#pragma once
// zentrikctl: the keyboard's configuration from a terminal.

#include <iosfwd>
#include <string>
#include <vector>

namespace zentrik::cli {

enum ExitStatus : int { Success = 0, DeviceError = 1, UsageError = 2 };

// Runs one command line (without the program name). Output goes to `out`, errors and the
// --trace lines to `err`.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zentrik::cli
