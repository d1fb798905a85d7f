/*
 * Checks that UTF-8/UTF-16 conversion round-trips accents, CJK and a surrogate pair, and turns a
 * stray byte, cut-short or overlong sequence, or lone surrogate into U+FFFD.
 */
#include "base/Text.h"

#include <gtest/gtest.h>

namespace zentrik {
namespace {

TEST(Text, RoundTripsAndReplacesWhatIsNotText) {
    const std::u16string wide = u"Musik/ünï 更新 \U0001F3B5";
    EXPECT_EQ(Utf16FromUtf8(Utf8FromUtf16(wide)), wide);
    EXPECT_EQ(Utf16FromUtf8("a\xFF"
                            "b"),
              u"a\uFFFDb");
    EXPECT_EQ(Utf16FromUtf8("\xE2\x82"), u"\uFFFD\uFFFD");  // cut short
    EXPECT_EQ(Utf16FromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong
    EXPECT_EQ(Utf8FromUtf16(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace zentrik
