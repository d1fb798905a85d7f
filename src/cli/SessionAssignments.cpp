// zentrikctl map and macro: what the key assignment window and the macro manager do when they
// close with OK, followed by the main window's Save.
#include <memory>
#include <ostream>

#include "Session.h"
#include "base/Text.h"
#include "config/KeymapFile.h"
#include "keymap/AssignmentCommit.h"
#include "macro/MacroEvents.h"

namespace zentrik::cli {

// As the key assignment window's OK followed by Save: the key records come back from
// keymap.bin, the choice is committed, the enable bit applied, then the write-back.
int Session::Map() {
    const auto keymapFile = folder_.StateFile(KeymapFileName);
    state_->reloadKeyRecordsOnly = true;
    (void)LoadKeymapFile(keymapFile, state_->image, state_->keyRecords,
                         state_->reloadKeyRecordsOnly);
    const int key = map_.keyIndex;
    state_->assign = map_.assign;
    if (!map_.changesEnable) {
        state_->assign.keyEnabledFlag =
            IsEnableBitSet(state_->image, KeyLayout[static_cast<std::size_t>(key)].enableBit) ? 1
                                                                                              : 0;
    }
    state_->keyModifiedFlags[static_cast<std::size_t>(key)] = 0;
    if (CommitAssignment(*state_, state_->macroStore, keymapFile).pathRefused) {
        return Usage("a path may be at most 255 characters long");
    }
    (void)ApplyKeyEnabledFlag(*state_, keymapFile);
    return Save();
}

// As the macro manager's OK followed by Save: the blocks exported, keymap.bin and
// MacroDefine.bin written, then the write-back.
int Session::Macro() {
    const auto& arguments = options_.arguments;
    const auto& verb = arguments[0];
    auto& store = state_->macroStore;
    if (verb == "list") {
        for (const auto& line : DescribeMacros(store)) {
            out_ << line << '\n';
        }
        return Success;
    }
    if (verb == "show") {
        for (const auto& line : MacroLines(store[*MacroNumber(arguments[1])].vkEvents)) {
            out_ << Utf8FromUtf16(line) << '\n';
        }
        return Success;
    }
    if (verb == "add") {
        const auto number = AddMacro(store, Utf16FromUtf8(arguments[1]));
        auto& record = store[*number];
        SetLoopCount(record, static_cast<std::uint16_t>(
                                 arguments.size() == 5 ? std::stoi(arguments[4]) : 1));
        record.recordDelays = newMacro_.hasDelays ? 1 : 0;
        record.deviceEvents = newMacro_.deviceEvents;
        record.vkEvents = newMacro_.vkEvents;
        out_ << "Added macro " << *number << ".\n";
    } else {
        const auto number = *MacroNumber(arguments[1]);
        const auto before = std::make_unique<MacroTable>(store);
        for (const auto& warning : ShiftedBindings(state_->image, *before, number)) {
            Warning(warning);
        }
        RemoveMacro(store, number);
        out_ << "Deleted macro " << number << ".\n";
    }
    ExportMacroBlocks(store, state_->image);
    engine_->SaveKeymap(state_->image, state_->keyRecords);
    const auto macroFile = folder_.StateFile(MacroFileName);
    if (SaveMacroFile(macroFile, store) != FileWriteResult::Written) {
        StateFileUnwritable(macroFile);
    }
    return Save();
}

}  // namespace zentrik::cli
