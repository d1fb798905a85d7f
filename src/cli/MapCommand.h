#pragma once
// `zentrikctl map KEY ASSIGNMENT`: turns the words of the command into the choice the key
// assignment window would hand to the commit.

#include <optional>
#include <string>
#include <vector>

#include "config/AssignState.h"

namespace zentrik::cli {

struct MapRequest {
    int keyIndex = 0;
    AssignState assign;
    bool changesEnable = false;  // "disable" / "enable": only the key's enable bit changes
};

struct MapParse {
    std::optional<MapRequest> request;
    std::string error;  // one line, set when request is empty
};

// KEY is a key name as `set diy.K.KEY` takes it. ASSIGNMENT is one of:
//   single KEY | combine KEY+KEY[+KEY] | function LABEL | macro N |
//   sound PATH | program PATH | file PATH | folder PATH | disable | enable | default
// where the captured KEYs may also be any key name the program shows (LCtrl, MsLB, ...).
// A PATH must be absolute, valid UTF-8 and exist: a folder for `folder`, a file otherwise.
// A new assignment keeps the key's enable bit: unless changesEnable, the caller sets
// assign.keyEnabledFlag from the key's current bit.
MapParse ParseMapCommand(const std::vector<std::string>& arguments);

// The virtual-key code a captured key name stands for, or nothing.
std::optional<std::uint8_t> FindVirtualKeyByName(const std::string& name);

}  // namespace zentrik::cli
