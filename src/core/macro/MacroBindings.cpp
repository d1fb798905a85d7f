/*
 * Works out what each key bound to a macro number plays once a macro is removed, and names keys
 * for the messages about it.
 */
#include "macro/MacroBindings.h"

#include "config/KeyRecord.h"
#include "keyboard/KeyLayout.h"
#include "keyboard/VkNameTable.h"

namespace zentrik {

// Uses the layout's label when it has one; otherwise it uses the key code's name from the VK
// table, with trailing spaces trimmed.
std::u16string KeyLabel(int keyIndex) {
    const auto& key = KeyLayout[static_cast<std::size_t>(keyIndex)];
    if (!key.label.empty()) {
        return std::u16string(key.label);
    }
    std::u16string name(VkNames()[key.vk].name);
    while (!name.empty() && name.back() == u' ') {
        name.pop_back();
    }
    return name;
}

std::vector<RenumberedKey> KeysRenumberedByRemoval(const ConfigImage& image,
                                                   const MacroTable& before, std::size_t removed) {
    std::vector<RenumberedKey> keys;
    const auto count = NamedMacroCount(before);
    for (int key = 0; key < KeyCount; ++key) {
        const auto& entry = KeyMapEntryOf(image, key);
        if (entry.entryType != static_cast<std::uint8_t>(EntryType::MacroPlay) ||
            entry.code2 < removed || entry.code2 >= count) {
            continue;
        }
        const std::size_t number = entry.code2;
        RenumberedKey renumbered{key, KeyLabel(key), number, MacroName(before[number]), {}};
        // The next macro slides into the old number. Example: with 3 named macros and macro 1
        // removed, a key on 1 now plays old macro 2, while a key on 2 plays none.
        if (number + 1 < count) {
            renumbered.nowPlays = MacroName(before[number + 1]);
        }
        keys.push_back(std::move(renumbered));
    }
    return keys;
}

}  // namespace zentrik
