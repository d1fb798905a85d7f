// What zentrikctl checks before it touches the keyboard: the words of the command, then what
// can only be checked against the state files.
#include <string>

#include "Session.h"
#include "Settings.h"
#include "base/Text.h"
#include "keymap/FunctionCatalogue.h"

namespace zentrik::cli {

// Checks the command's words before anything is read. It returns Usage at the first error and
// Success otherwise. For map it keeps the parsed request in map_, which CheckAgainstFiles and Map
// read later. macro, profile, apply and backup return the result of their own checks.
int Session::CheckUsage() {
    const auto& command = options_.command;
    const auto& arguments = options_.arguments;
    if (command == "show") {
        if (arguments.size() > 1 || (arguments.size() == 1 && arguments[0] != "--json")) {
            return Usage("show takes only --json");
        }
    } else if (command == "info" || command == "reset" || command == "listen") {
        if (!arguments.empty()) {
            return Usage(command + " takes no arguments");
        }
    } else if (command == "doctor") {
        // Accepts no arguments, or exactly --capture followed by a non-empty FILE; "--capture"
        // alone is refused.
        const bool capture =
            arguments.size() == 2 && arguments[0] == "--capture" && !arguments[1].empty();
        if (!arguments.empty() && !capture) {
            return Usage("doctor takes only --capture FILE");
        }
    } else if (command == "set") {
        // Names and ranges are checked before the keyboard is touched; the rules between
        // settings only once its settings are read.
        if (const auto error = CheckSettings(arguments)) {
            return Usage(error->message);
        }
    } else if (command == "map") {
        const auto parsed = ParseMapCommand(arguments);
        if (!parsed.request) {
            return Usage(parsed.error);
        }
        map_ = *parsed.request;
    } else if (command == "macro") {
        return CheckMacroUsage();
    } else if (command == "profile") {
        return CheckProfileUsage();
    } else if (command == "apply") {
        return CheckApplyUsage();
    } else if (command == "backup") {
        return CheckBackupUsage();
    } else {
        return Usage("unknown command " + command);
    }
    return Success;
}

// Accepts list alone, show N or delete N, and add NAME EVENTS with an optional --loops N. For add,
// the parsed events are kept in newMacro_, and Macro uses them when it adds the macro.
int Session::CheckMacroUsage() {
    const auto& arguments = options_.arguments;
    const auto verb = arguments.empty() ? std::string() : arguments[0];
    if (verb == "list" && arguments.size() == 1) {
        return Success;
    }
    if ((verb == "show" || verb == "delete") && arguments.size() == 2) {
        if (!MacroNumber(arguments[1])) {
            return Usage("macro " + verb + " takes a macro number 0..31");
        }
        return Success;
    }
    if (verb == "add" && (arguments.size() == 3 || arguments.size() == 5)) {
        if (arguments.size() == 5) {
            const auto& loops = arguments[3];
            // The loop count must be 1 to 3 digits and not zero, so 1..999. The digit check runs
            // before std::stoi, so stoi sees only digits; "007" is accepted as 7.
            if (loops != "--loops" || arguments[4].empty() || arguments[4].size() > 3 ||
                arguments[4].find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(arguments[4]) == 0) {
                return Usage("macro add takes --loops 1..999");
            }
        }
        if (CheckMacroName(Utf16FromUtf8(arguments[1])) != MacroNameCheck::Accepted) {
            return Usage(arguments[1] + ": a macro name is 1..254 characters");
        }
        newMacro_ = ParseMacroEvents(arguments[2]);
        if (!newMacro_.error.empty()) {
            return Usage(newMacro_.error);
        }
        return Success;
    }
    return Usage("macro takes list, show N, add NAME EVENTS [--loops N] or delete N");
}

// Accepts one or two digits with a value up to 31: "07" gives 7, while "32" and "-1" give nullopt.
// It does not check that the macro exists; CheckAgainstFiles does that against the named count.
std::optional<std::size_t> Session::MacroNumber(const std::string& text) {
    if (text.empty() || text.size() > 2 ||
        text.find_first_not_of("0123456789") != std::string::npos || std::stoi(text) > 31) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(std::stoi(text));
}

// What can only be checked once the state files are read, still before the keyboard.
int Session::CheckAgainstFiles() {
    const auto& command = options_.command;
    const auto& arguments = options_.arguments;
    const auto named = NamedMacroCount(state_->macroStore);
    // A macro assignment must name an existing macro: with 3 named macros only 0..2 pass.
    if (command == "map" &&
        map_.assign.pendingKind == static_cast<std::uint8_t>(AssignKind::Macro) &&
        static_cast<std::size_t>(map_.assign.pendingMacro) >= named) {
        return Usage("there is no macro " + std::to_string(map_.assign.pendingMacro) +
                     " (zentrikctl macro list)");
    }
    // The function is looked up by its English label. On a miss, every label in the catalogue is
    // listed, separated by commas.
    if (command == "map" &&
        map_.assign.pendingKind == static_cast<std::uint8_t>(AssignKind::Function) &&
        FindFunctionByLabel(map_.assign.pendingFunction.data(), LanguageId::English) == nullptr) {
        std::string labels;
        for (const auto& function : FunctionCatalogue) {
            labels += (labels.empty() ? "" : ", ") + Utf8FromUtf16(function.english);
        }
        return Usage("no such function; the functions are: " + labels);
    }
    // CheckMacroUsage has already accepted arguments[1] as a number for show and delete, so the
    // optional holds a value here.
    if (command == "macro" && (arguments[0] == "show" || arguments[0] == "delete") &&
        *MacroNumber(arguments[1]) >= named) {
        return Usage("there is no macro " + arguments[1] + " (zentrikctl macro list)");
    }
    // add is refused once the named count reaches MacroBlockCount, the number of macro blocks the
    // keyboard holds.
    if (command == "macro" && arguments[0] == "add" && named >= MacroBlockCount) {
        return Usage("there are already 32 macros, as many as the keyboard holds");
    }
    return Success;
}

}  // namespace zentrik::cli
