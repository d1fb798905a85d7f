/*
 * Builds the per-user autostart entry. AutostartEntryPath picks its folder from the XDG config
 * folder, falling back to HOME/.config. AutostartEntryText writes the desktop entry text around
 * the program's path. Before that, it puts the path through ExecArgument, which quotes and escapes
 * it for an Exec line and refuses what no entry can carry.
 */
#include "app/Autostart.h"

#include "base/Text.h"

namespace zentrik {

namespace {

// Characters that make an Exec argument need quotes.
constexpr std::string_view Reserved = " \t\n\"'\\><~|&;$*?#()`";

// An empty or relative value counts as unset, so the caller falls back to HOME or gives up.
bool IsAbsolute(std::string_view folder) {
    return !folder.empty() && folder.front() == '/';
}

}  // namespace

std::optional<std::filesystem::path> AutostartEntryPath(std::string_view xdgConfigHome,
                                                        std::string_view home) {
    std::filesystem::path config;
    if (IsAbsolute(xdgConfigHome)) {
        config = std::filesystem::path(xdgConfigHome);
    } else if (IsAbsolute(home)) {
        config = std::filesystem::path(home) / ".config";
    } else {
        return std::nullopt;
    }
    return config / "autostart" / AutostartFileName;
}

std::optional<std::string> ExecArgument(std::string_view argument) {
    // A round trip through UTF-16 turns every invalid UTF-8 sequence into U+FFFD, so invalid input
    // never comes back equal; an empty argument is refused as well.
    if (argument.empty() || Utf8FromUtf16(Utf16FromUtf8(argument)) != argument) {
        return std::nullopt;
    }
    for (const char c : argument) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return std::nullopt;
        }
    }
    // The Exec quoting first.
    std::string quoted;
    // Example: /opt/my app/zentrik holds a space and is quoted whole; /usr/bin/zentrik holds
    // nothing reserved and stays bare.
    const bool quote = argument.find_first_of(Reserved) != std::string_view::npos;
    if (quote) {
        quoted += '"';
        for (const char c : argument) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') {
                quoted += '\\';
            }
            quoted += c;
        }
        quoted += '"';
    } else {
        quoted = argument;
    }
    // Then the value's own escapes: a backslash is written twice, and a percent sign twice so
    // that it is not taken for a field code.
    std::string value;
    // The two layers stack: a $ in a quoted path becomes \$ from the Exec quoting and then \\$ in
    // the file, and 100% becomes 100%%.
    for (const char c : quoted) {
        if (c == '\\' || c == '%') {
            value += c;
        }
        value += c;
    }
    return value;
}

std::optional<std::string> AutostartEntryText(const std::filesystem::path& program) {
    if (!program.is_absolute()) {
        return std::nullopt;
    }
    const auto exec = ExecArgument(program.string());
    if (!exec) {
        return std::nullopt;
    }
    // --hidden follows the escaped path after a space, outside its quotes, so it stays a separate
    // argument.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Zentrik Gaming Keyboard\n"
           "Comment=Starts the keyboard settings in the tray\n"
           "Exec=" +
           *exec +
           " --hidden\n"
           "Icon=zentrik\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

}  // namespace zentrik
