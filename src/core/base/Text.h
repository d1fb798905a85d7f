#pragma once
// UTF-8 <-> UTF-16 for the texts the program keeps as UTF-16 (key records, messages).
// Invalid input becomes U+FFFD; nothing throws.

#include <string>
#include <string_view>

namespace zentrik {

std::u16string Utf16FromUtf8(std::string_view text);
std::string Utf8FromUtf16(std::u16string_view text);

}  // namespace zentrik
