#pragma once
// The command line of a `.desktop` launcher, read the way desktop environments read it: the
// Exec value split into arguments without a shell, its field codes (%f, %U, ...) dropped since a
// key press hands the program no files.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentrik {

struct DesktopCommand {
    std::vector<std::string> arguments;  // arguments[0] is the program, a name or a path
    bool terminal = false;               // Terminal=true: the program expects a terminal
    bool operator==(const DesktopCommand&) const = default;
};

// The command of the [Desktop Entry] group of an application entry; nothing for another type,
// a missing or empty Exec, or an Exec with unbalanced quotes.
std::optional<DesktopCommand> ParseDesktopEntry(std::string_view text);

// Splits one Exec value (its string escapes already undone) into arguments.
std::optional<std::vector<std::string>> SplitExecValue(std::string_view exec);

}  // namespace zentrik
