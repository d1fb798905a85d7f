#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zentrik::cli {

struct Options {
    bool simulate = false;
    std::optional<std::filesystem::path> simulationFile;  // --simulate=FILE
    std::optional<std::filesystem::path> dataDir;
    bool trace = false;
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

}  // namespace zentrik::cli
