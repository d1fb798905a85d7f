// The function tree's content: catalogue order, preselection, and the standard tree's rules for
// selection and expansion that the key assignment window relies on.

#include "keymap/FunctionTree.h"

#include <gtest/gtest.h>

#include "controls/TreeExtents.h"

namespace zentrik {
namespace {

// Collects row texts so rows can be compared as one list.
std::vector<std::u16string> Texts(const std::vector<TreeRow>& rows) {
    std::vector<std::u16string> texts;
    for (const auto& row : rows) {
        texts.push_back(row.text);
    }
    return texts;
}

// Filling with an empty label preselects nothing and leaves every heading collapsed. Only the two
// top-level functions and the three headings are visible. The 26 rows are the catalogue's 23
// functions plus 3 headings, and the last one is Close at index 25.
TEST(FunctionTreeTest, HoldsTheCatalogueWithCollapsedHeadings) {
    FunctionTree tree;
    FillFunctionTree(tree, LanguageId::English, u"");
    const auto rows = tree.Rows();
    ASSERT_EQ(rows.size(), 26u);
    EXPECT_EQ(Texts(tree.VisibleRows()),
              (std::vector<std::u16string>{u"Search", u"Run", u"Media", u"Shortcut", u"Windows"}));
    EXPECT_EQ(rows[0], (TreeRow{0, 0, u"Search", false, false, 0, false}));
    EXPECT_EQ(rows[2], (TreeRow{2, 0, u"Media", true, false, TreeCollapsedBitmap, false}));
    EXPECT_EQ(rows[3], (TreeRow{3, 1, u"Media Player", false, false, 0, false}));
    EXPECT_EQ(rows.back(), (TreeRow{25, 1, u"Close", false, false, 0, false}));
    EXPECT_EQ(tree.Selected(), std::nullopt);

    // Refilling the same tree in Chinese replaces its texts. The Windows heading reads the same in
    // both languages.
    FillFunctionTree(tree, LanguageId::Chinese, u"");
    EXPECT_EQ(Texts(tree.VisibleRows()),
              (std::vector<std::u16string>{u"搜索", u"运行", u"多媒体", u"快捷健", u"Windows"}));
}

// Filling with a label selects that function and expands only its own heading, which then shows
// TreeExpandedBitmap. A top-level function such as Run expands no heading at all.
TEST(FunctionTreeTest, APreselectedFunctionIsSelectedUnderItsExpandedHeading) {
    struct Case {
        std::u16string label;
        std::optional<std::u16string> heading;  // none for a top-level function
    };
    const Case cases[] = {{u"Mute", u"Media"}, {u"Homepage", u"Windows"}, {u"Run", {}}};
    for (const auto& c : cases) {
        FunctionTree tree;
        FillFunctionTree(tree, LanguageId::English, c.label);
        ASSERT_TRUE(tree.Selected());
        const auto selected = *tree.Selected();
        EXPECT_EQ(tree.Text(selected), c.label);
        std::vector<std::u16string> expanded;
        for (const auto& row : tree.Rows()) {
            if (row.expanded) {
                expanded.push_back(row.text);
                EXPECT_EQ(row.picture, TreeExpandedBitmap);
            }
        }
        EXPECT_EQ(expanded, c.heading ? std::vector<std::u16string>{*c.heading}
                                      : std::vector<std::u16string>{});
    }
}

// Indices count every row, hidden ones included. Rows 3 to 10 are Media's functions, 11 is the
// Shortcut heading and 14 is Copy, the third function under it. Selecting a hidden row expands its
// heading.
TEST(FunctionTreeTest, SelectionRevealsItsItemAndCollapsingMovesItUp) {
    FunctionTree tree;
    FillFunctionTree(tree, LanguageId::English, u"");
    const std::size_t shortcut = 11, copy = 14;
    ASSERT_EQ(tree.Text(copy), u"Copy");
    tree.Select(copy);
    EXPECT_TRUE(tree.IsExpanded(shortcut));

    // Collapsing a different group leaves the selection alone. Collapsing the selection's own
    // heading moves the selection up onto the heading.
    tree.SetExpanded(2, false);  // another group: the selection stays
    EXPECT_EQ(tree.Selected(), copy);
    tree.SetExpanded(shortcut, false);
    EXPECT_EQ(tree.Selected(), shortcut);

    // Expanding a function row is ignored, and selecting past the last row clears the selection.
    tree.SetExpanded(0, true);  // a function has no children to show
    EXPECT_FALSE(tree.IsExpanded(0));
    tree.Select(99);
    EXPECT_EQ(tree.Selected(), std::nullopt);
}

// A label counts as a heading only in the language passed. Windows counts in Chinese because the
// Chinese heading is spelled the same.
TEST(FunctionTreeTest, OnlyHeadingsInTheLanguageShownAreHeadings) {
    EXPECT_TRUE(IsFunctionGroupHeading(u"Shortcut", LanguageId::English));
    EXPECT_FALSE(IsFunctionGroupHeading(u"Shortcut", LanguageId::Chinese));
    EXPECT_TRUE(IsFunctionGroupHeading(u"快捷健", LanguageId::Chinese));
    EXPECT_TRUE(IsFunctionGroupHeading(u"Windows", LanguageId::Chinese));
    EXPECT_FALSE(IsFunctionGroupHeading(u"Copy", LanguageId::English));
}

}  // namespace
}  // namespace zentrik
