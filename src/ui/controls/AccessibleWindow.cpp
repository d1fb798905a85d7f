/*
 * Gives Qt's accessibility layer a view of hand-drawn windows. The installed factory builds an
 * AreaWindowInterface for any widget that is also an AccessibleAreaSource; its children are
 * AreaInterface objects that hold only an index and query the source's current area list on every
 * call, so they follow the model as it changes. Children are created lazily, registered with Qt
 * and kept until the window interface is destroyed. The Announce functions send focus and value
 * events for the focused child, and NavKeyOf() maps key events to the model's navigation keys.
 */
#include "ui/controls/AccessibleWindow.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "ui/controls/SkinnedWindow.h"

namespace zentrik::ui {

namespace {

QAccessible::Role RoleOf(AreaRole role) {
    switch (role) {
        case AreaRole::Button:
        case AreaRole::Key:
            return QAccessible::Button;
        case AreaRole::RadioButton:
            return QAccessible::RadioButton;
        case AreaRole::CheckBox:
            return QAccessible::CheckBox;
        case AreaRole::ComboBox:
            return QAccessible::ComboBox;
        case AreaRole::Slider:
            return QAccessible::Slider;
        case AreaRole::List:
            return QAccessible::List;
        case AreaRole::ListItem:
            return QAccessible::ListItem;
        case AreaRole::Text:
            return QAccessible::StaticText;
    }
    // Reached only for a value outside the listed enumerators; it then falls back to Button.
    return QAccessible::Button;
}

int IndexOf(const std::vector<AccessibleArea>& areas, std::optional<int> id) {
    const auto at = std::find_if(areas.begin(), areas.end(),
                                 [&](const AccessibleArea& area) { return area.id == id; });
    // -1 both when there is no id and when no area has it; child(-1) then yields null.
    return (!id || at == areas.end()) ? -1 : static_cast<int>(at - areas.begin());
}

class AreaWindowInterface;

// One area of the window, by its place in the window's current list of areas.
class AreaInterface final : public QAccessibleInterface, public QAccessibleValueInterface {
  public:
    // The index stays fixed while the area behind it may change, vanish or return as the list
    // changes.
    AreaInterface(AreaWindowInterface& window, int index) : window_(window), index_(index) {}

    bool isValid() const override { return Area().has_value(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        const auto area = Area();
        if (!area) {
            return {};
        }
        if (t == QAccessible::Name) {
            return ToQString(area->name);
        }
        if (t == QAccessible::Value) {
            return ToQString(area->valueText);
        }
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override {
        const auto area = Area();
        return area ? RoleOf(area->role) : QAccessible::NoRole;
    }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override {
        const auto area = Area();
        // The value interface is offered only for areas that carry a value, so plain buttons do
        // not look like sliders.
        if (type == QAccessible::ValueInterface && area && area->value) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return nullptr;
    }

    // QAccessibleValueInterface: the slider's position; the keyboard moves it.
    QVariant currentValue() const override {
        const auto area = Area();
        return area && area->value ? QVariant(*area->value) : QVariant();
    }
    // Ignored: values change only through the window's own keyboard handling.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override {
        const auto area = Area();
        return area && area->maximum ? QVariant(*area->maximum) : QVariant();
    }
    QVariant minimumValue() const override {
        const auto area = Area();
        return area && area->minimum ? QVariant(*area->minimum) : QVariant();
    }
    QVariant minimumStepSize() const override { return 1; }

  private:
    std::optional<AccessibleArea> Area() const;

    AreaWindowInterface& window_;
    int index_;
};

class AreaWindowInterface final : public QAccessibleWidget {
  public:
    AreaWindowInterface(QWidget* widget, const AccessibleAreaSource& source)
        : QAccessibleWidget(widget, QAccessible::Window), source_(source) {}

    // Children are registered with Qt, so they are deleted through Qt by their unique id rather
    // than directly.
    ~AreaWindowInterface() override {
        for (auto* child : children_) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(child));
        }
    }

    std::vector<AccessibleArea> Areas() const {
        return isValid() ? source_.AccessibleAreas() : std::vector<AccessibleArea>{};
    }
    QWidget* Widget() const { return widget(); }

    int childCount() const override { return static_cast<int>(Areas().size()); }
    // Fills children_ in order up to the index, so children_[i] always has index i; child(3) on an
    // empty cache makes children 0 to 3.
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        while (static_cast<int>(children_.size()) <= index) {
            auto* made = new AreaInterface(const_cast<AreaWindowInterface&>(*this),
                                           static_cast<int>(children_.size()));
            QAccessible::registerAccessibleInterface(made);
            children_.push_back(made);
        }
        return children_[static_cast<std::size_t>(index)];
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto at = std::find(children_.begin(), children_.end(), child);
        if (at == children_.end()) {
            return -1;
        }
        const int index = static_cast<int>(at - children_.begin());
        // Cached children are never removed, so one beyond the current list length reports -1
        // instead of a stale position.
        return index < childCount() ? index : -1;
    }
    // x and y are screen coordinates; they are mapped into the widget and the first area in list
    // order that contains the point wins.
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
        const auto areas = Areas();
        for (std::size_t i = 0; i < areas.size(); ++i) {
            const auto& area = areas[i];
            if (area.rect.Contains(at.x(), at.y())) {
                return child(static_cast<int>(i));
            }
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        if (!widget()->hasFocus()) {
            return nullptr;
        }
        // Only while the widget itself has keyboard focus; otherwise no area counts as focused.
        return child(IndexOf(Areas(), source_.FocusedAreaId()));
    }
    int FocusedIndex() const { return IndexOf(Areas(), source_.FocusedAreaId()); }

  private:
    const AccessibleAreaSource& source_;
    mutable std::vector<AreaInterface*> children_;
};

QWindow* AreaInterface::window() const {
    return window_.window();
}

QAccessibleInterface* AreaInterface::parent() const {
    return &window_;
}

// Copies the whole area list on each call and returns null once the window is invalid or the list
// has fewer entries than index_.
std::optional<AccessibleArea> AreaInterface::Area() const {
    if (!window_.isValid()) {
        return std::nullopt;
    }
    auto areas = window_.Areas();
    if (index_ >= static_cast<int>(areas.size())) {
        return std::nullopt;
    }
    return std::move(areas[static_cast<std::size_t>(index_)]);
}

QRect AreaInterface::rect() const {
    const auto area = Area();
    if (!area) {
        return {};
    }
    // Area rectangles are in widget coordinates; only the top-left corner is mapped to the screen
    // and the size is kept.
    const QPoint topLeft = window_.Widget()->mapToGlobal(QPoint(area->rect.left, area->rect.top));
    return QRect(topLeft, QSize(area->rect.Width(), area->rect.Height()));
}

QAccessible::State AreaInterface::state() const {
    QAccessible::State state;
    const auto area = Area();
    // A child whose area has gone reports invalid rather than stale state.
    if (!area) {
        state.invalid = true;
        return state;
    }
    state.focusable = true;
    state.focused = window_.Widget()->hasFocus() && window_.FocusedIndex() == index_;
    // Only areas that carry a checked value are reported as checkable.
    if (area->checked) {
        state.checkable = true;
        state.checked = *area->checked;
    }
    return state;
}

// Both casts must succeed; for any other object this returns null, leaving that object to Qt's
// other interface factories.
QAccessibleInterface* Factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    const auto* source = dynamic_cast<const AccessibleAreaSource*>(object);
    if (widget == nullptr || source == nullptr) {
        return nullptr;
    }
    return new AreaWindowInterface(widget, *source);
}

// The focused area's interface, when a screen reader listens.
QAccessibleInterface* FocusedChild(QWidget& window) {
    if (!QAccessible::isActive()) {
        return nullptr;
    }
    // Qt hands back the interface the factory made, or another kind for windows that are not area
    // sources, which the cast turns away.
    auto* interface = QAccessible::queryAccessibleInterface(&window);
    auto* areas = dynamic_cast<AreaWindowInterface*>(interface);
    if (areas == nullptr) {
        return nullptr;
    }
    return areas->child(areas->FocusedIndex());
}

}  // namespace

void InstallAccessibleWindows() {
    // A function-local static runs the installation once, however many windows call this.
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)installed;
}

std::optional<NavKey> NavKeyOf(const QKeyEvent& event) {
    // Shift is not in the mask, so Shift+Left still yields Left.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return std::nullopt;
    }
    switch (event.key()) {
        case Qt::Key_Space:
            return NavKey::Space;
        case Qt::Key_Left:
            return NavKey::Left;
        case Qt::Key_Right:
            return NavKey::Right;
        case Qt::Key_Up:
            return NavKey::Up;
        case Qt::Key_Down:
            return NavKey::Down;
        case Qt::Key_Home:
            return NavKey::Home;
        case Qt::Key_End:
            return NavKey::End;
        default:
            return std::nullopt;
    }
}

void AnnounceFocus(QWidget& window) {
    if (auto* child = FocusedChild(window)) {
        QAccessibleEvent event(child, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void AnnounceValue(QWidget& window) {
    if (auto* child = FocusedChild(window)) {
        // Only areas with a value, such as sliders, expose the value interface; for others no
        // event is sent.
        if (auto* value = child->valueInterface()) {
            QAccessibleValueChangeEvent event(child, value->currentValue());
            QAccessible::updateAccessibility(&event);
        }
    }
}

}  // namespace zentrik::ui
