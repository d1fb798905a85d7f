#pragma once
// The hand-over between the main window, the key assignment window and the commit.

#include <array>
#include <cstdint>

namespace zentrik {

struct AssignState {
    std::uint8_t selectedKey = 0;
    std::uint8_t currentKeyVk = 0xFF;  // 0xFF until the first key is picked
    std::uint8_t pendingKind = 0xFF;   // an AssignKind value 0..8; 0xFF = nothing chosen
    std::array<std::uint8_t, 255> capturedKeys{};
    std::int32_t capturedCount = 0;  // 255 = the "Default" button's restore request
    std::array<char16_t, 256> pendingFunction{};
    std::array<char16_t, 256> pendingPath{};
    std::int32_t pendingMacro = -1;
    std::uint8_t keyEnabledFlag = 1;  // 1 = the key stays active
    std::int32_t disableTicked = 0;
};

inline constexpr std::int32_t RestoreDefaultRequest = 255;

}  // namespace zentrik
