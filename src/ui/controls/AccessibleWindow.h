#pragma once
// What a screen reader sees of a hand-drawn window: the window and one child per clickable area
// its model describes (name, role, place, value and checked state), and the keys the window's
// model takes from the keyboard.

#include <QAccessibleWidget>
#include <optional>
#include <vector>

#include "controls/AccessibleAreas.h"

class QKeyEvent;
class QWidget;

namespace zentrik::ui {

// Implemented by each hand-drawn window next to QWidget.
class AccessibleAreaSource {
  public:
    virtual ~AccessibleAreaSource() = default;
    virtual std::vector<AccessibleArea> AccessibleAreas() const = 0;
    virtual std::optional<int> FocusedAreaId() const = 0;
};

// Lets Qt's accessibility find the windows that implement AccessibleAreaSource; the windows call
// it when they are made, the first call installs it.
void InstallAccessibleWindows();

// Space, the arrows, Home and End without Ctrl or Alt; nothing for any other key.
std::optional<NavKey> NavKeyOf(const QKeyEvent& event);

// Tells a listening screen reader that the focused area changed or that its value did.
void AnnounceFocus(QWidget& window);
void AnnounceValue(QWidget& window);

}  // namespace zentrik::ui
