#pragma once
// The fixed zero-terminated UTF-16 buffers of AssignState (pendingFunction, pendingPath).

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace zentrik {

// The text up to the terminator; all of the buffer when it holds none.
template <std::size_t N>
std::u16string_view TextOf(const std::array<char16_t, N>& buffer) {
    const auto end = std::find(buffer.begin(), buffer.end(), u'\0');
    return {buffer.data(), static_cast<std::size_t>(end - buffer.begin())};
}

enum class TooLong { Refuse, Truncate };

// Stores `text` with its terminator and zeros after it. A text of N units or more does not fit:
// it is refused (false, buffer unchanged) or cut to N - 1 units.
template <std::size_t N>
bool StoreUtf16(std::array<char16_t, N>& buffer, std::u16string_view text,
                TooLong tooLong = TooLong::Refuse) {
    if (text.size() >= N) {
        if (tooLong == TooLong::Refuse) {
            return false;
        }
        text = text.substr(0, N - 1);
    }
    buffer.fill(u'\0');
    std::copy(text.begin(), text.end(), buffer.begin());
    return true;
}

}  // namespace zentrik
