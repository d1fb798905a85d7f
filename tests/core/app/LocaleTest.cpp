/*
 * Tests how the interface language is picked from the four locale variables (LanguageOfLocale) and
 * how an explicit choice overrides them (ChooseLanguage, LanguageFromCode). Any case that does not
 * select Chinese falls back to English.
 */
#include "app/Locale.h"

#include <gtest/gtest.h>

namespace zentrik {
namespace {

constexpr auto En = LanguageId::English;
constexpr auto Zh = LanguageId::Chinese;

TEST(Locale, TheMessagesLocaleDecidesTheLanguage) {
    struct Case {
        LocaleVariables variables;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
        LanguageId expected;
    };
    // The locale is the first non-empty of LC_ALL, LC_MESSAGES and LANG, and a name starting with
    // lower-case zh gives Chinese. LANGUAGE's first colon-separated entry counts only when that
    // locale is set and is not C, POSIX or C.UTF-8. An empty first entry, as in ":zh", leaves the
    // choice to the locale.
    const Case cases[] = {
        {{"", "", "", ""}, En},
        {{"", "", "", "zh_CN.UTF-8"}, Zh},
        {{"", "", "", "zh_TW"}, Zh},
        {{"", "", "", "de_DE.UTF-8"}, En},
        {{"", "", "", "C.UTF-8"}, En},
        // LC_ALL over LC_MESSAGES over LANG; an empty one is passed over.
        {{"", "en_US.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8"}, En},
        {{"", "zh_CN.UTF-8", "en_US.UTF-8", "en_US.UTF-8"}, Zh},
        {{"", "", "zh_CN.UTF-8", "en_US.UTF-8"}, Zh},
        {{"", "", "en_GB", "zh_CN.UTF-8"}, En},
        // LANGUAGE's first entry comes first, unless the locale is the plain one or unset.
        {{"zh_CN:en", "", "", "en_US.UTF-8"}, Zh},
        {{"en:zh_CN", "zh_CN.UTF-8", "", ""}, En},
        {{"zh", "C", "", "en_US.UTF-8"}, En},
        {{"zh", "", "POSIX", ""}, En},
        {{"zh", "", "", "C.UTF-8"}, En},
        {{"zh", "", "", ""}, En},
        {{":zh", "", "", "en_US.UTF-8"}, En},
        {{"", "", "", "zh"}, Zh},
        // Only a name that starts with the code counts.
        {{"", "", "", "ZH_CN"}, En},
        {{"", "", "", "en_ZH"}, En},
    };
    for (const auto& c : cases) {
        const auto& v = c.variables;
        EXPECT_EQ(LanguageOfLocale(v), c.expected)
            << "LANGUAGE=" << v.language << " LC_ALL=" << v.lcAll << " LC_MESSAGES=" << v.lcMessages
            << " LANG=" << v.lang;
    }
}

TEST(Locale, TheCommandLineLanguageWinsOverTheLocale) {
    const LocaleVariables chinese{"", "", "", "zh_CN.UTF-8"};
    const LocaleVariables english{"", "", "", "en_US.UTF-8"};
    // A given code beats the locale either way, and an empty optional leaves the locale to decide.
    EXPECT_EQ(ChooseLanguage(std::optional<std::string>("en"), chinese), En);
    EXPECT_EQ(ChooseLanguage(std::optional<std::string>("zh"), english), Zh);
    EXPECT_EQ(ChooseLanguage(std::optional<std::string>(), chinese), Zh);
    EXPECT_EQ(ChooseLanguage(std::optional<LanguageId>(Zh), english), Zh);
    EXPECT_EQ(ChooseLanguage(std::optional<LanguageId>(), english), En);
    // Codes match exactly, so a locale-style name like zh_CN or an empty string names no language.
    EXPECT_EQ(LanguageFromCode("en"), En);
    EXPECT_EQ(LanguageFromCode("zh"), Zh);
    EXPECT_EQ(LanguageFromCode("zh_CN"), std::nullopt);
    EXPECT_EQ(LanguageFromCode(""), std::nullopt);
}

}  // namespace
}  // namespace zentrik
