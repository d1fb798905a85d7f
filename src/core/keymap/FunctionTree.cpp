/*
 * Stores the tree as a flat vector of items linked by index, a list of top-level indices and an
 * optional selected index. Items are only appended, and Clear is the only way to remove them.
 * Select and SetExpanded keep the selection visible, and Rows and VisibleRows walk depth-first
 * from the top-level list to build the view's rows. FillFunctionTree clears the tree and rebuilds
 * it from the catalogue, so item numbers hold only until the next fill.
 */
#include "keymap/FunctionTree.h"

#include <algorithm>

#include "controls/TreeExtents.h"
#include "keymap/FunctionCatalogue.h"

namespace zentrik {

// The selection is dropped along with the items because its index would point at nothing. The item
// image is kept.
void FunctionTree::Clear() {
    items_.clear();
    topLevel_.clear();
    selected_.reset();
}

// The new number is the index before push_back, so numbers have no gaps. A parent that does not
// exist yet becomes none, and the item is made top-level instead.
std::size_t FunctionTree::Insert(std::u16string_view text, std::optional<std::size_t> parent) {
    const std::size_t item = items_.size();
    if (parent && *parent >= items_.size()) {
        parent.reset();
    }
    // A parent always has a smaller number than its children. This is why the upward walks in
    // Select and IsBelow always end.
    items_.push_back({std::u16string(text), parent, {}, false});
    if (parent) {
        items_[*parent].children.push_back(item);
    } else {
        topLevel_.push_back(item);
    }
    return item;
}

std::optional<std::size_t> FunctionTree::FirstTopLevel() const {
    if (topLevel_.empty()) {
        return std::nullopt;
    }
    return topLevel_.front();
}

// An out-of-range number clears the selection rather than keeping the previous one.
void FunctionTree::Select(std::optional<std::size_t> item) {
    if (item && *item >= items_.size()) {
        item.reset();
    }
    selected_ = item;
    if (!item) {
        return;
    }
    // Expands every ancestor up to a top-level item. Selecting "Copy" under "Shortcut", for
    // example, expands "Shortcut".
    for (auto parent = items_[*item].parent; parent; parent = items_[*parent].parent) {
        items_[*parent].expanded = true;
    }
}

void FunctionTree::SetExpanded(std::size_t item, bool expanded) {
    // Items without children are ignored, so they keep expanded false from Insert.
    if (item >= items_.size() || items_[item].children.empty()) {
        return;
    }
    items_[item].expanded = expanded;
    // Only collapsing moves the selection, and only a selection strictly below the item. A
    // selection on the item itself stays where it is.
    if (!expanded && selected_ && IsBelow(*selected_, item)) {
        selected_ = item;
    }
}

// A strict test: an item is never below itself.
bool FunctionTree::IsBelow(std::size_t item, std::size_t ancestor) const {
    for (auto parent = items_[item].parent; parent; parent = items_[*parent].parent) {
        if (*parent == ancestor) {
            return true;
        }
    }
    return false;
}

// Rows are added in pre-order, so a parent always comes before its children. In visible mode a
// collapsed item's own row is still added, but its subtree is skipped.
void FunctionTree::AppendRows(std::size_t item, int depth, bool visibleOnly,
                              std::vector<TreeRow>& rows) const {
    const Item& it = items_[item];
    const bool hasChildren = !it.children.empty();
    rows.push_back({item, depth, it.text, hasChildren, it.expanded,
                    hasChildren ? (it.expanded ? TreeExpandedBitmap : TreeCollapsedBitmap) : 0,
                    selected_ == item});
    if (visibleOnly && !it.expanded) {
        return;
    }
    for (const std::size_t child : it.children) {
        AppendRows(child, depth + 1, visibleOnly, rows);
    }
}

// Ignores expansion and lists every item.
std::vector<TreeRow> FunctionTree::Rows() const {
    std::vector<TreeRow> rows;
    for (const std::size_t item : topLevel_) {
        AppendRows(item, 0, false, rows);
    }
    return rows;
}

std::vector<TreeRow> FunctionTree::VisibleRows() const {
    std::vector<TreeRow> rows;
    for (const std::size_t item : topLevel_) {
        AppendRows(item, 0, true, rows);
    }
    return rows;
}

// The lambda selects every item whose label equals `preselected` as it is inserted, so the last
// match wins. For a function under a heading, that heading is expanded.
void FillFunctionTree(FunctionTree& tree, LanguageId languageId, std::u16string_view preselected) {
    tree.Clear();
    const auto insert = [&](std::u16string_view text, std::optional<std::size_t> parent) {
        const std::size_t item = tree.Insert(text, parent);
        if (text == preselected) {
            tree.Select(item);
            tree.SetExpanded(parent.value_or(item), true);
        }
        return item;
    };
    // First pass puts the ungrouped functions at top level, in catalogue order.
    for (const auto& function : FunctionCatalogue) {
        if (function.group == FunctionGroup::None) {
            insert(LabelOf(function, languageId), std::nullopt);
        }
    }
    // Then each heading, followed by its functions as children. Each heading scans the whole
    // catalogue, 3 x 23 checks in all.
    for (const auto& heading : FunctionGroupHeadings) {
        const std::size_t parent = insert(LabelOf(heading, languageId), std::nullopt);
        for (const auto& function : FunctionCatalogue) {
            if (function.group == heading.group) {
                insert(LabelOf(function, languageId), parent);
            }
        }
    }
}

// Compares only against the labels of the given language.
bool IsFunctionGroupHeading(std::u16string_view text, LanguageId languageId) {
    return std::any_of(
        FunctionGroupHeadings.begin(), FunctionGroupHeadings.end(),
        [&](const FunctionGroupHeading& heading) { return LabelOf(heading, languageId) == text; });
}

}  // namespace zentrik
