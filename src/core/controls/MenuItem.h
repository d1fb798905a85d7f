#pragma once
// One item of a window's pop-up menu, as a model describes it and a view shows it.

#include <string>
#include <vector>

namespace zentrik {

struct MenuItem {
    std::u16string text;
    int command = 0;  // what choosing it does; 0 for an item that opens `submenu`
    bool enabled = true;
    bool checked = false;  // drawn with a tick
    std::vector<MenuItem> submenu;

    bool operator==(const MenuItem&) const = default;
};

}  // namespace zentrik
