/*
 * Decides, as pure functions of the list mode and an item's text, how the skinned list box shows
 * an item and how it opens and closes an in-place edit. LookOfItem and MayEditItem read the same
 * "dn" and "up" markers of the event list. EditStartText and FinishEdit are the two ends of one
 * edit: the first strips the " ms" suffix, and the second reads the typed delay through
 * DelayOfEditText and puts the suffix back. Nothing is kept between calls.
 */
#include "controls/ListEditRules.h"

#include <limits>

namespace zentrik {

namespace {

bool Contains(std::u16string_view text, std::u16string_view part) {
    return text.find(part) != std::u16string_view::npos;
}

// Copies the text between matches, scanning left to right from just past each match, so matches
// never overlap. For example, "a dn b" without "dn" gives "a  b", with both spaces kept.
std::u16string WithoutEvery(std::u16string_view text, std::u16string_view part) {
    std::u16string result;
    result.reserve(text.size());
    std::size_t at = 0;
    for (std::size_t found = text.find(part); found != std::u16string_view::npos;
         found = text.find(part, at)) {
        result.append(text.substr(at, found - at));
        at = found + part.size();
    }
    result.append(text.substr(at));
    return result;
}

bool IsSpace(char16_t c) {
    // Tab, line feed, vertical tab, form feed and carriage return are the codes '\t' through '\r'.
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

std::u16string DecimalText(int value) {
    // The digits and a possible '-' are ASCII, so widening each char to char16_t gives the same
    // text.
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

int ListIconBitmap(ListIcon icon) {
    switch (icon) {
        case ListIcon::Press:
            return 131;
        case ListIcon::Release:
            return 138;
        case ListIcon::Delay:
            return 137;
        case ListIcon::None:
            break;
    }
    return 0;
}

ListItemLook LookOfItem(ListMode mode, std::u16string_view text) {
    if (mode == ListMode::MacroEvents) {
        // "dn" is tested before "up", so a line holding both gets the press arrow and loses only
        // its "dn".
        if (Contains(text, u"dn")) {
            return {WithoutEvery(text, u"dn"), ListIcon::Press};
        }
        if (Contains(text, u"up")) {
            return {WithoutEvery(text, u"up"), ListIcon::Release};
        }
        if (Contains(text, u"ms")) {
            return {std::u16string(text), ListIcon::Delay};
        }
    }
    return {std::u16string(text), ListIcon::None};
}

bool MayEditItem(ListMode mode, std::u16string_view text) {
    return mode != ListMode::MacroEvents || (!Contains(text, u"up") && !Contains(text, u"dn"));
}

std::u16string EditStartText(ListMode mode, std::u16string_view text) {
    if (mode == ListMode::MacroEvents) {
        // An item "250 ms" opens its edit field as "250".
        return WithoutEvery(text, u" ms");
    }
    return std::u16string(text);
}

bool EditTakesDigitsOnly(ListMode mode) {
    return mode == ListMode::MacroEvents;
}

int DelayOfEditText(std::u16string_view text) {
    std::size_t at = 0;
    while (at < text.size() && IsSpace(text[at])) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        negative = text[at] == u'-';
        ++at;
    }
    // Saturates far beyond the bounds instead of overflowing.
    long long value = 0;
    // Reading stops at the first non-digit, so "120ms" reads 120. Once value passes INT_MAX it
    // stops growing, so a long run of digits still ends above MaximumDelay and clamps to it.
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
        if (value <= std::numeric_limits<int>::max()) {
            value = value * 10 + (text[at] - u'0');
        }
    }
    if (negative) {
        value = -value;
    }
    // Examples: " -5" reads -5 and "abc" reads 0, and both give 2; "70000" gives 60000.
    if (value < MinimumDelay) {
        return MinimumDelay;
    }
    if (value > MaximumDelay) {
        return MaximumDelay;
    }
    return static_cast<int>(value);
}

EditOutcome FinishEdit(ListMode mode, std::u16string_view oldText, std::u16string_view editText) {
    EditOutcome outcome;
    outcome.text = std::u16string(editText);
    if (mode == ListMode::MacroEvents) {
        const int delay = DelayOfEditText(editText);
        outcome.delay = delay;
        outcome.text = DecimalText(delay) + u" ms";
    } else if (mode == ListMode::FileNames && !Contains(outcome.text, u".bin")) {
        outcome.text += u".bin";
    }
    // In the event list, retyping the number an item already shows gives the same "N ms" text. In
    // that case replaceItem is false, but delay is still set.
    outcome.replaceItem = outcome.text != oldText;
    outcome.reportRename =
        outcome.replaceItem && (mode == ListMode::FileNames || mode == ListMode::OverParent);
    return outcome;
}

}  // namespace zentrik
