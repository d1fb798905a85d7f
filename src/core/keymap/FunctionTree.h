#pragma once
// The content of the key assignment window's function tree, without the control: items with
// their texts, which are expanded, which one is selected. It keeps the standard tree control's
// rules that the window relies on; the view shows it and reports the user's selections and
// expansions back through Select and SetExpanded.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Language.h"

namespace zentrik {

// An opaque handle the owner may keep in the tree and read back; nothing is drawn from it.
using TreeImageHandle = std::uintptr_t;

// One item as the view shows it.
struct TreeRow {
    std::size_t item = 0;  // the item's number, for Select and SetExpanded
    int depth = 0;         // 0 for a top-level item
    std::u16string text;
    bool hasChildren = false;
    bool expanded = false;
    // The picture beside an item with children: TreeExpandedBitmap or TreeCollapsedBitmap
    // (controls/TreeExtents.h); 0 for an item without children.
    int picture = 0;
    bool selected = false;

    bool operator==(const TreeRow&) const = default;
};

class FunctionTree {
  public:
    void Clear();
    // Appends an item as the last child of `parent`, or as the last top-level item. Returns its
    // number; numbers count up from 0 in insertion order.
    std::size_t Insert(std::u16string_view text, std::optional<std::size_t> parent = {});

    std::size_t Count() const { return items_.size(); }
    const std::u16string& Text(std::size_t item) const { return items_.at(item).text; }
    std::optional<std::size_t> Parent(std::size_t item) const { return items_.at(item).parent; }
    bool HasChildren(std::size_t item) const { return !items_.at(item).children.empty(); }
    bool IsExpanded(std::size_t item) const { return items_.at(item).expanded; }
    std::optional<std::size_t> FirstTopLevel() const;

    // Selects an item (none: no selection). As in the standard tree, a selected item is shown:
    // its collapsed ancestors expand. An unknown number selects nothing.
    void Select(std::optional<std::size_t> item);
    std::optional<std::size_t> Selected() const { return selected_; }
    // An item without children never counts as expanded. Collapsing an item that holds the
    // selection below it moves the selection to that item, as the standard tree does.
    void SetExpanded(std::size_t item, bool expanded);

    // Every item, parents before their children, in display order.
    std::vector<TreeRow> Rows() const;
    // The items the tree shows now: those whose ancestors are all expanded.
    std::vector<TreeRow> VisibleRows() const;

    void SetItemImage(TreeImageHandle image) { itemImage_ = image; }
    TreeImageHandle GetItemImage() const { return itemImage_; }

  private:
    struct Item {
        std::u16string text;
        std::optional<std::size_t> parent;
        std::vector<std::size_t> children;
        bool expanded = false;
    };
    void AppendRows(std::size_t item, int depth, bool visibleOnly,
                    std::vector<TreeRow>& rows) const;
    bool IsBelow(std::size_t item, std::size_t ancestor) const;

    std::vector<Item> items_;
    std::vector<std::size_t> topLevel_;
    std::optional<std::size_t> selected_;
    TreeImageHandle itemImage_ = 0;
};

// Fills the tree with the function catalogue in the current language: the ungrouped functions
// as top-level items, then each group heading with its functions. Every item whose text equals
// `preselected` is selected when inserted and its parent expanded (a top-level item expands
// itself).
void FillFunctionTree(FunctionTree& tree, LanguageId languageId, std::u16string_view preselected);

// Whether `text` is one of the group headings in the language shown.
bool IsFunctionGroupHeading(std::u16string_view text, LanguageId languageId);

}  // namespace zentrik
