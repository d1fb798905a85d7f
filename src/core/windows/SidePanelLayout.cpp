/*
 * Turns the collapse flags into fixed section positions; every y is offset from c, so collapsing
 * Light moves all later sections up together.
 */
#include "windows/SidePanelLayout.h"

namespace zentrik {

SidePanelLayout ComputeSidePanelLayout(const SectionFlags& flags) {
    SidePanelLayout layout;
    layout.c = flags.lightCollapsed ? 30 : 225;
    layout.d = flags.responseCollapsed ? 40 : 75;
    layout.gx = 19;
    layout.gy = layout.c + 165;
    layout.rx = 19;
    layout.ry = layout.c + 220;
    layout.px = 19;
    // With both sections expanded: 225 + 220 + 75 = 520.
    layout.py = layout.c + 220 + layout.d;
    layout.lx = 27;
    layout.ly = layout.c + 47;
    return layout;
}

}  // namespace zentrik
