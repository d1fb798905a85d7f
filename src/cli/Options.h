#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zentrik::cli {

struct Options {
    // -h/--help and -V/--version win over everything else on the line, even a missing command.
    bool help = false;
    bool version = false;
    bool simulate = false;
    std::optional<std::filesystem::path> simulationFile;  // --simulate=FILE
    std::optional<std::filesystem::path> dataDir;
    bool trace = false;
    // --language en|zh; else the user's locale decides.
    std::optional<std::string> language;
    std::string command;
    std::vector<std::string> arguments;  // after the command
};

struct ParsedOptions {
    std::optional<Options> options;
    std::string error;  // set when options is empty
};

// Global options may stand before or after the command.
ParsedOptions ParseOptions(const std::vector<std::string>& args);

extern const char* const UsageText;
// "zentrikctl 0.1.0": the version the project is built as.
extern const char* const VersionText;

}  // namespace zentrik::cli
