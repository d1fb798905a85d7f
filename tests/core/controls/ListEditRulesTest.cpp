/*
 * Tests the text rules of the editable list in each mode: how a line is shown, whether it may be
 * edited, what the editor starts with, how a delay is read from typed text, and what finishing an
 * edit yields. Only the macro event mode gives lines icons and turns delays into numbers. The
 * other modes show and edit text as it is.
 */
#include "controls/ListEditRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/Text.h"

namespace {

using zentrik::EditOutcome;
using zentrik::ListIcon;
using zentrik::ListItemLook;
using zentrik::ListMode;

// Narrows text for failure messages.
std::string Utf8(std::u16string_view text) {
    return zentrik::Utf8FromUtf16(text);
}

// Matching is case-sensitive, so the Up in PgUp is left alone. Delay lines keep their ms, and the
// other modes show every line unchanged with no icon.
TEST(ListEditRules, EventLinesShowTheirIconAndLoseTheWordItStandsFor) {
    struct Case {
        ListMode mode;
        std::u16string_view text;
        ListItemLook look;
    };
    const Case cases[] = {
        {ListMode::MacroEvents, u"A dn", {u"A ", ListIcon::Press}},
        {ListMode::MacroEvents, u"LCtrl up", {u"LCtrl ", ListIcon::Release}},
        {ListMode::MacroEvents, u"PgUp up", {u"PgUp ", ListIcon::Release}},
        {ListMode::MacroEvents, u"50 ms", {u"50 ms", ListIcon::Delay}},
        // "dn" is looked for first; every occurrence goes.
        {ListMode::MacroEvents, u"dn up dn", {u" up ", ListIcon::Press}},
        {ListMode::MacroEvents, u"Macro 1", {u"Macro 1", ListIcon::None}},
        {ListMode::Plain, u"A dn", {u"A dn", ListIcon::None}},
        {ListMode::FileNames, u"50 ms", {u"50 ms", ListIcon::None}},
        {ListMode::OverParent, u"up", {u"up", ListIcon::None}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zentrik::LookOfItem(c.mode, c.text), c.look) << Utf8(c.text);
    }
    // The bitmap ids are pinned here; None maps to 0.
    EXPECT_EQ(zentrik::ListIconBitmap(ListIcon::Press), 131);
    EXPECT_EQ(zentrik::ListIconBitmap(ListIcon::Release), 138);
    EXPECT_EQ(zentrik::ListIconBitmap(ListIcon::Delay), 137);
    EXPECT_EQ(zentrik::ListIconBitmap(ListIcon::None), 0);
}

// In the event list only delay lines open for editing, and the editor starts from the number
// alone, taking digits only.
TEST(ListEditRules, OnlyDelayLinesOfTheEventListOpenForEditingWithTheNumberOnly) {
    EXPECT_FALSE(zentrik::MayEditItem(ListMode::MacroEvents, u"A dn"));
    EXPECT_FALSE(zentrik::MayEditItem(ListMode::MacroEvents, u"MsLB up"));
    EXPECT_TRUE(zentrik::MayEditItem(ListMode::MacroEvents, u"50 ms"));
    EXPECT_TRUE(zentrik::MayEditItem(ListMode::Plain, u"A dn"));
    EXPECT_TRUE(zentrik::MayEditItem(ListMode::OverParent, u"Profile_1"));

    EXPECT_EQ(zentrik::EditStartText(ListMode::MacroEvents, u"250 ms"), u"250");
    EXPECT_EQ(zentrik::EditStartText(ListMode::Plain, u"250 ms"), u"250 ms");
    EXPECT_TRUE(zentrik::EditTakesDigitsOnly(ListMode::MacroEvents));
    EXPECT_FALSE(zentrik::EditTakesDigitsOnly(ListMode::FileNames));
}

// Leading spaces and a plus sign are skipped, and reading stops at the first non-digit, so "
// 250abc" gives 250. No number, a minus sign or a value under 2 gives 2. Anything above 60000,
// even beyond the range of int, gives 60000.
TEST(ListEditRules, DelayIsTheLeadingNumberClampedTo2Through60000) {
    struct Case {
        std::u16string_view text;
        int delay;
    };
    const Case cases[] = {
        {u"", 2},           {u"abc", 2},
        {u"0", 2},          {u"1", 2},
        {u"2", 2},          {u"3", 3},
        {u"59999", 59999},  {u"60000", 60000},
        {u"60001", 60000},  {u"70000", 60000},
        {u"  250abc", 250}, {u"+40", 40},
        {u"-5", 2},         {u"99999999999999999999", 60000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zentrik::DelayOfEditText(c.text), c.delay) << Utf8(c.text);
    }
}

// The outcome holds the new text, whether it differs from the old, the delay (set only in the
// event list) and a flag. The flag is raised only in the file-name and over-parent modes, and only
// when the text changed. Comparison is exact, so profile_1 differs from Profile_1, and file names
// get .bin added.
TEST(ListEditRules, FinishingAnEditGivesTheTextAndWhatTheOwnerIsTold) {
    struct Case {
        ListMode mode;
        std::u16string_view oldText, editText;
        EditOutcome outcome;
    };
    const Case cases[] = {
        // The event list always reports the delay, even when the line does not change.
        {ListMode::MacroEvents, u"50 ms", u"70000", {u"60000 ms", true, 60000, false}},
        {ListMode::MacroEvents, u"50 ms", u"1", {u"2 ms", true, 2, false}},
        {ListMode::MacroEvents, u"50 ms", u"50", {u"50 ms", false, 50, false}},
        {ListMode::MacroEvents, u"50 ms", u"", {u"2 ms", true, 2, false}},
        {ListMode::FileNames, u"Copy.bin", u"Mine", {u"Mine.bin", true, std::nullopt, true}},
        {ListMode::FileNames, u"Copy.bin", u"Copy", {u"Copy.bin", false, std::nullopt, false}},
        {ListMode::FileNames, u"a.bin", u"x.bin.old", {u"x.bin.old", true, std::nullopt, true}},
        {ListMode::OverParent, u"Profile_1", u"Profile_1", {u"Profile_1", false, {}, false}},
        {ListMode::OverParent, u"Profile_1", u"profile_1", {u"profile_1", true, {}, true}},
        {ListMode::Plain, u"Macro1", u"Fire", {u"Fire", true, std::nullopt, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zentrik::FinishEdit(c.mode, c.oldText, c.editText), c.outcome)
            << static_cast<int>(c.mode) << " " << Utf8(c.oldText) << " -> " << Utf8(c.editText);
    }
}

}  // namespace
