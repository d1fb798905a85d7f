/*
 * Picks the message language from the environment. ReadLocaleVariables takes the four locale
 * variables, and LanguageOfLocale reduces them to English or Chinese. The ChooseLanguage overloads
 * let a language asked for, by id or by code, win over them.
 */
#include "app/Locale.h"

#include <cstdlib>

namespace zentrik {

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable reads as empty, which LanguageOfLocale treats the same as not set.
    return value != nullptr ? std::string(value) : std::string();
}

// "C" and "POSIX", with or without a character set ("C.UTF-8"), are the untranslated locale.
bool IsPlainLocale(std::string_view locale) {
    // Example: C.UTF-8 and POSIX@euro cut to C and POSIX, so both are plain; en_US.UTF-8 cuts to
    // en_US.
    const auto name = locale.substr(0, locale.find_first_of(".@"));
    return name == "C" || name == "POSIX";
}

LanguageId LanguageOfName(std::string_view name) {
    return name.starts_with("zh") ? LanguageId::Chinese : LanguageId::English;
}

}  // namespace

LocaleVariables ReadLocaleVariables() {
    return {Variable("LANGUAGE"), Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG")};
}

LanguageId LanguageOfLocale(const LocaleVariables& variables) {
    std::string_view locale;
    // LC_ALL wins over LC_MESSAGES, which wins over LANG; an empty variable is skipped.
    for (const std::string* value : {&variables.lcAll, &variables.lcMessages, &variables.lang}) {
        if (!value->empty()) {
            locale = *value;
            break;
        }
    }
    // Example: LANGUAGE=zh_CN:en with LANG=en_US.UTF-8 gives Chinese, but with LANG=C it gives
    // English from the name C.
    if (!locale.empty() && !IsPlainLocale(locale)) {
        const std::string_view list = variables.language;
        const auto first = list.substr(0, list.find(':'));
        if (!first.empty()) {
            return LanguageOfName(first);
        }
    }
    // With no locale set at all the name is empty, which is English.
    return LanguageOfName(locale);
}

std::optional<LanguageId> LanguageFromCode(std::string_view code) {
    if (code == "en") {
        return LanguageId::English;
    }
    if (code == "zh") {
        return LanguageId::Chinese;
    }
    return std::nullopt;
}

LanguageId ChooseLanguage(std::optional<LanguageId> asked, const LocaleVariables& variables) {
    return asked ? *asked : LanguageOfLocale(variables);
}

LanguageId ChooseLanguage(const std::optional<std::string>& askedCode,
                          const LocaleVariables& variables) {
    // An unknown code maps to nothing, so the locale decides exactly as with no code.
    return ChooseLanguage(askedCode ? LanguageFromCode(*askedCode) : std::nullopt, variables);
}

}  // namespace zentrik
