#pragma once
// The side panel's accordion: where each section starts, from which sections are collapsed.

namespace zentrik {

struct SectionFlags {
    bool lightCollapsed = false;
    bool gameCollapsed = false;
    bool responseCollapsed = false;
    bool reportCollapsed = false;

    bool operator==(const SectionFlags&) const = default;
};

struct SidePanelLayout {
    int c = 0;           // 30 with "Light" collapsed, else 225
    int d = 0;           // 40 with "Response Time" collapsed, else 75
    int gx = 0, gy = 0;  // "Game Mode"
    int rx = 0, ry = 0;  // "Response Time"
    int px = 0, py = 0;  // "USB Report Rate"
    int lx = 0, ly = 0;  // the response-time list's top-left corner

    int MacroOrigin() const { return c + 110; }
    int MacroButtonTop() const { return c + 120; }
};

SidePanelLayout ComputeSidePanelLayout(const SectionFlags& flags);

}  // namespace zentrik
