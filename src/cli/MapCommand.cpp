/*
 * Translates the words after `map` into an AssignState filled as the key-assignment window would
 * fill it, and checks captured key names and host-action paths. ParseMapCommand resolves the key,
 * joins the remaining words into one text and branches on the assignment kind. Each branch fills
 * only the fields its kind uses. Key names are looked up first in the virtual-key name table and
 * then among the layout's key names. Every failure returns an empty request with a one-line
 * message.
 */
#include "MapCommand.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "Settings.h"
#include "base/Text.h"
#include "config/KeyRecord.h"
#include "keyboard/KeyLayout.h"
#include "keyboard/VkNameTable.h"

namespace zentrik::cli {

namespace {

// Compares byte by byte after ASCII tolower; names of different lengths never match.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Only trailing spaces are dropped, so a table name ending in padding still compares equal to the
// name the user typed.
std::string Trimmed(std::u16string_view name) {
    auto text = Utf8FromUtf16(name);
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

// Empty parts are kept: "A++B" gives "A", "", "B", and "" gives one empty part. Empty names then
// fail the lookup as "no such key".
std::vector<std::string> SplitOn(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(separator, start);
        parts.push_back(
            text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) {
            return parts;
        }
        start = at + 1;
    }
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view text) {
    // Each lead byte fixes the sequence length, its payload bits and the smallest code point that
    // length may encode; every continuation byte adds six bits. Example: C0 80 decodes to 0, below
    // 0x80, so that overlong form is refused.
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        std::uint32_t smallest = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1Fu, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0Fu, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07u, smallest = 0x10000;
        } else {
            // Stray continuation bytes (10xxxxxx) and leads F8..FF cannot start a sequence.
            return false;
        }
        // A sequence cut off by the end of the text.
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3Fu);
        }
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// The path a host-action key keeps must name what the key will open on this machine: the
// window's chooser only ever gives such paths, and the key only reports its code later, when a
// mistake could no longer be pointed out.
std::optional<std::string> PathProblem(const std::string& path, bool wantsFolder) {
    // UTF-8 is checked first so the later messages, which quote the path, print valid text.
    if (!IsValidUtf8(path)) {
        return "the path is not valid UTF-8";
    }
    if (!std::filesystem::path(path).is_absolute()) {
        return path + ": the path must be absolute";
    }
    // The error_code overload does not throw; a failed lookup yields a status that exists()
    // rejects, reported as no such file or folder.
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        return path + ": no such file or folder";
    }
    // Only two mismatches are possible: a folder was wanted and a file exists, or a file was
    // wanted and a folder exists.
    if (wantsFolder != std::filesystem::is_directory(status)) {
        return path + (wantsFolder ? ": not a folder" : ": a folder, not a file");
    }
    return std::nullopt;
}

// The UTF-16 path plus at least one terminating zero must fit in pendingPath. fill(0) clears any
// earlier path, so no old characters remain after the new end.
bool SetPath(AssignState& assign, const std::string& path) {
    const auto wide = Utf16FromUtf8(path);
    if (wide.empty() || wide.size() >= assign.pendingPath.size()) {
        return false;
    }
    assign.pendingPath.fill(0);
    std::copy(wide.begin(), wide.end(), assign.pendingPath.begin());
    return true;
}

}  // namespace

// Records with empty names are skipped so they never match. A name found only among the layout's
// keys gives that key's virtual-key code.
std::optional<std::uint8_t> FindVirtualKeyByName(const std::string& name) {
    if (name.empty()) {
        return std::nullopt;
    }
    const auto& names = VkNames();
    for (const auto& record : names) {
        if (!record.name.empty() && SameName(Trimmed(record.name), name)) {
            return record.vk;
        }
    }
    if (const auto key = FindKeyByName(name); key.keyIndex) {
        return KeyLayout[static_cast<std::size_t>(*key.keyIndex)].vk;
    }
    return std::nullopt;
}

MapParse ParseMapCommand(const std::vector<std::string>& arguments) {
    if (arguments.size() < 2) {
        return {std::nullopt, "map needs a key and an assignment"};
    }
    const auto key = FindKeyByName(arguments[0]);
    if (!key.keyIndex) {
        return {std::nullopt, key.error};
    }
    // The Win and Fn keys are refused before the assignment is looked at.
    if (*key.keyIndex == WinKeyIndex || *key.keyIndex == FnKeyIndex) {
        return {std::nullopt, arguments[0] + ": this key cannot be reassigned"};
    }
    MapRequest request;
    request.keyIndex = *key.keyIndex;
    auto& assign = request.assign;
    // selectedKey and currentKeyVk come from the layout for every kind, including enable, disable
    // and default.
    assign.selectedKey = static_cast<std::uint8_t>(*key.keyIndex);
    assign.currentKeyVk = KeyLayout[static_cast<std::size_t>(*key.keyIndex)].vk;

    const std::string& kind = arguments[1];
    std::string rest;
    // Words after the kind are joined with single spaces, so a path or label containing spaces can
    // be typed unquoted as several words.
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        rest += (i == 2 ? "" : " ") + arguments[i];
    }
    const auto needsRest = [&](const char* what) -> std::optional<std::string> {
        if (rest.empty()) {
            return kind + " needs " + what;
        }
        return std::nullopt;
    };

    if (kind == "single" || kind == "combine") {
        if (const auto error = needsRest("a key")) {
            return {std::nullopt, *error};
        }
        // single takes the whole rest as one name; combine splits on '+', so "LCtrl+LShift+S"
        // fills capturedKeys[0..2] in that order. A fourth key is refused before any lookup.
        const auto names = kind == "single" ? std::vector<std::string>{rest} : SplitOn(rest, '+');
        if (names.size() > 3) {
            return {std::nullopt, rest + ": a combination has at most three keys"};
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            const auto vk = FindVirtualKeyByName(names[i]);
            if (!vk) {
                return {std::nullopt, names[i] + ": no such key"};
            }
            assign.capturedKeys[i] = *vk;
        }
        assign.capturedCount = static_cast<std::int32_t>(names.size());
        assign.pendingKind =
            static_cast<std::uint8_t>(kind == "single" ? AssignKind::Single : AssignKind::Combine);
    } else if (kind == "function") {
        if (const auto error = needsRest("a function's label")) {
            return {std::nullopt, *error};
        }
        const auto label = Utf16FromUtf8(rest);
        // A label that does not fit pendingFunction with room for a terminator is reported as no
        // such function.
        if (label.size() >= assign.pendingFunction.size()) {
            return {std::nullopt, rest + ": no such function"};
        }
        std::copy(label.begin(), label.end(), assign.pendingFunction.begin());
        assign.pendingKind = static_cast<std::uint8_t>(AssignKind::Function);
    } else if (kind == "macro") {
        // One or two digits and at most 31: "7" and "07" pass, "32" and "-1" fail. stoi only runs
        // after the digit check has passed.
        if (rest.empty() || rest.size() > 2 ||
            !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            std::stoi(rest) > 31) {
            return {std::nullopt, "macro takes a macro number 0..31"};
        }
        assign.pendingMacro = std::stoi(rest);
        assign.pendingKind = static_cast<std::uint8_t>(AssignKind::Macro);
    } else if (kind == "sound" || kind == "program" || kind == "file" || kind == "folder") {
        if (const auto error = needsRest("a path")) {
            return {std::nullopt, *error};
        }
        // The path checks come before the length check, so a missing file is reported even when
        // the path is also too long.
        if (const auto problem = PathProblem(rest, kind == "folder")) {
            return {std::nullopt, *problem};
        }
        if (!SetPath(assign, rest)) {
            return {std::nullopt, rest + ": a path may be at most 255 characters long"};
        }
        assign.pendingKind = static_cast<std::uint8_t>(kind == "sound"     ? AssignKind::PlaySound
                                                       : kind == "program" ? AssignKind::Startup
                                                       : kind == "file"    ? AssignKind::OpenFile
                                                                        : AssignKind::OpenFolder);
    } else if (kind == "disable" || kind == "enable") {
        if (!rest.empty()) {
            return {std::nullopt, kind + " takes nothing more"};
        }
        // Only keyEnabledFlag changes here; changesEnable tells the caller not to overwrite it
        // with the key's current bit.
        assign.keyEnabledFlag = kind == "enable" ? 1 : 0;
        request.changesEnable = true;
    } else if (kind == "default") {
        if (!rest.empty()) {
            return {std::nullopt, "default takes nothing more"};
        }
        // RestoreDefaultRequest in capturedCount marks a return to the key's default rather than a
        // count of captured keys.
        assign.capturedCount = RestoreDefaultRequest;
    } else {
        return {std::nullopt, "unknown assignment " + kind};
    }
    return {request, {}};
}

}  // namespace zentrik::cli
