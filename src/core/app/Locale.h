#pragma once
// Which language the windows speak: the one asked for on the command line, else the user's
// locale as the environment gives it.

#include <optional>
#include <string>
#include <string_view>

#include "base/Language.h"

namespace zentrik {

// The locale variables of the environment; an unset variable is empty.
struct LocaleVariables {
    std::string language;    // LANGUAGE, a colon-separated list
    std::string lcAll;       // LC_ALL
    std::string lcMessages;  // LC_MESSAGES
    std::string lang;        // LANG
};

// Reads the four variables from this process's environment.
LocaleVariables ReadLocaleVariables();

// The language of the messages: LC_ALL, LC_MESSAGES and LANG, the first that is set, name the
// locale; LANGUAGE's first entry comes before them unless that locale is the plain "C" one (or
// none is set). A name starting with "zh" is Chinese, anything else English.
LanguageId LanguageOfLocale(const LocaleVariables& variables);

// "en" or "zh"; nothing for any other code.
std::optional<LanguageId> LanguageFromCode(std::string_view code);

// The asked-for language wins over the locale.
LanguageId ChooseLanguage(std::optional<LanguageId> asked, const LocaleVariables& variables);
// The same with the code given on the command line ("en" or "zh"); an unknown code is left to
// the locale.
LanguageId ChooseLanguage(const std::optional<std::string>& askedCode,
                          const LocaleVariables& variables);

}  // namespace zentrik
