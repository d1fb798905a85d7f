#pragma once
// The messages between the skinned list box, its edit field and the window that owns the list.
// Their numbers are the window messages' own; each is a Qt event of that type.

#include <QEvent>

namespace zentrik::ui {

// List -> its parent, sent when a double-click opens the edit field. Parameters 0, 0.
inline constexpr QEvent::Type WM_LIST_EDIT_BEGIN = static_cast<QEvent::Type>(1780);
// List -> its parent, sent when an edit ended. Event list: the line's index and the new delay.
// File-name and over-parent lists, only when the text changed: the index at which the edit
// started and the item's new index.
inline constexpr QEvent::Type WM_LIST_ITEM_EDITED = static_cast<QEvent::Type>(1781);
// Edit field -> its list: end the edit, keeping the text (wParam 1) or dropping it (0).
inline constexpr QEvent::Type ListEndEditRequest = static_cast<QEvent::Type>(34881);

class ListMessageEvent final : public QEvent {
  public:
    ListMessageEvent(QEvent::Type type, int wParamValue, int lParamValue)
        : QEvent(type), wParam(wParamValue), lParam(lParamValue) {}

    int wParam;
    int lParam;
};

}  // namespace zentrik::ui
