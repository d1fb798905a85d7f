/*
 * Turns the text of a desktop entry file into a command. ParseDesktopEntry reads it line by line,
 * keeping Exec (unescaped), Type and Terminal from the [Desktop Entry] group only; a later line
 * with the same key overrides an earlier one. Exec is then split into arguments by SplitExecValue.
 * Nothing is returned unless Type is Application and Exec yields at least one argument.
 */
#include "keymap/DesktopEntry.h"

namespace zentrik {

namespace {

std::string_view TrimmedSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    // Trailing '\r' is stripped too, so lines ending in CRLF compare equal to plain ones.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Undoes the escapes every string value of the file may hold (\s, \n, \t, \r, \\); any other
// backslash is kept for the Exec quoting rules.
std::string UnescapedValue(std::string_view value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[i + 1];
            const char plain = next == 's'    ? ' '
                               : next == 'n'  ? '\n'
                               : next == 't'  ? '\t'
                               : next == 'r'  ? '\r'
                               : next == '\\' ? '\\'
                                              : '\0';
            // An unknown escape such as \" keeps its backslash; the next character is copied on
            // the following pass, so SplitExecValue still sees both.
            if (plain != '\0') {
                text += plain;
                ++i;
                continue;
            }
        }
        text += value[i];
    }
    return text;
}

}  // namespace

std::optional<std::vector<std::string>> SplitExecValue(std::string_view exec) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool onlyFieldCodes = true;  // an argument made only of field codes is dropped whole
    // A quoted empty string counts as an argument, so "" yields one empty argument, while "app %U"
    // yields just "app".
    const auto finish = [&] {
        if (inArgument && !(onlyFieldCodes && current.empty())) {
            arguments.push_back(current);
        }
        current.clear();
        inArgument = false;
        onlyFieldCodes = true;
    };
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            finish();
        } else if (c == '"') {
            inArgument = true;
            onlyFieldCodes = false;
            // Inside quotes a backslash makes the next character literal; reaching the end before
            // the closing quote rejects the whole value.
            for (++i;; ++i) {
                if (i >= exec.size()) {
                    return std::nullopt;
                }
                if (exec[i] == '"') {
                    break;
                }
                if (exec[i] == '\\' && i + 1 < exec.size()) {
                    ++i;
                }
                current += exec[i];
            }
        } else if (c == '%' && i + 1 < exec.size()) {
            inArgument = true;
            ++i;
            if (exec[i] == '%') {
                current += '%';
                onlyFieldCodes = false;
            }
        } else {
            inArgument = true;
            onlyFieldCodes = false;
            current += c;
        }
    }
    finish();
    return arguments;
}

std::optional<DesktopCommand> ParseDesktopEntry(std::string_view text) {
    bool inEntryGroup = false;
    std::optional<std::string> exec;
    std::string type;
    DesktopCommand command;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const auto line = TrimmedSpaces(text.substr(0, end));
        // The last line, having no newline, consumes the rest of the text.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // Any other group header stops collection until [Desktop Entry] appears again.
            inEntryGroup = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inEntryGroup || equals == std::string_view::npos) {
            continue;
        }
        // Localised keys (Name[de]=...) never match these plain ones.
        const auto key = TrimmedSpaces(line.substr(0, equals));
        const auto value = TrimmedSpaces(line.substr(equals + 1));
        if (key == "Exec") {
            exec = UnescapedValue(value);
        } else if (key == "Type") {
            type = std::string(value);
        } else if (key == "Terminal") {
            // Only the exact value "true" enables it.
            command.terminal = value == "true";
        }
    }
    if (type != "Application" || !exec) {
        return std::nullopt;
    }
    auto arguments = SplitExecValue(*exec);
    // An Exec made only of field codes or blanks yields no arguments and is rejected here.
    if (!arguments || arguments->empty()) {
        return std::nullopt;
    }
    command.arguments = std::move(*arguments);
    return command;
}

}  // namespace zentrik
