#pragma once
// The two languages the windows and the tool speak, by their Windows primary language ids.

#include <cstdint>

namespace zentrik {

enum class LanguageId : std::uint16_t { English = 9, Chinese = 4 };

}  // namespace zentrik
