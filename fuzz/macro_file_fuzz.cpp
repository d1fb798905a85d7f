// Fuzzes the reading of MacroDefine.bin, which the program takes as it is, and what the program
// then does with the macros it read: lists them, names the keys a deletion would shift, edits
// them in the macro manager and shows them.
//
// Input: a MacroDefine.bin built as FuzzSupport.h's PatchedFile describes, over a file holding
// two macros, then one byte choosing the macro a deletion is checked for. Checked: the load says
// whether the file was whole and a short file leaves the rest zero; saved and loaded back the
// same; show --json of the loaded macros is taken back by apply as changing nothing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "MacroCommand.h"
#include "base/Bytes.h"
#include "config/MacroStore.h"
#include "macro/MacroEvents.h"

namespace {

using namespace zentrik;
using fuzz::Require;

const std::vector<std::uint8_t>& SampleFile() {
    static const std::vector<std::uint8_t> bytes = [] {
        auto store = std::make_unique<MacroTable>();
        const struct {
            const char16_t* name;
            const char* events;
            std::uint16_t loops;
        } macros[] = {{u"Copy", "LCtrl dn, C dn, 50 ms, C up, 300 ms, LCtrl up", 3},
                      {u"Click", "MsLB dn, 20 ms, MsLB up", 1}};
        for (const auto& macro : macros) {
            const auto k = AddMacro(*store, macro.name);
            const auto parsed = cli::ParseMacroEvents(macro.events);
            Require(k.has_value() && parsed.error.empty(), "sample macro", parsed.error);
            auto& record = (*store)[*k];
            SetLoopCount(record, macro.loops);
            record.recordDelays = parsed.hasDelays ? 1 : 0;
            record.deviceEvents = parsed.deviceEvents;
            record.vkEvents = parsed.vkEvents;
        }
        const auto view = BytesOf(*store);
        return std::vector<std::uint8_t>(view.begin(), view.end());
    }();
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const auto bytes = fuzz::PatchedFile(input, SampleFile(), MacroFileSize + 16);
    const auto file = fuzz::ScratchFile("MacroDefine.bin");
    fuzz::WriteScratch(file, bytes);

    AppState* const state = &fuzz::FreshState(0);
    state->macroStore[0].loopCount = {7, 7};  // anything: the load must replace it
    const auto load = LoadMacroFile(file, state->macroStore);
    Require(load == (bytes.size() >= MacroFileSize ? MacroLoad::Loaded : MacroLoad::Short),
            "MacroDefine.bin load result");
    const auto loaded = BytesOf(state->macroStore);
    const std::size_t covered = std::min(bytes.size(), loaded.size());
    Require(std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(covered),
                       loaded.begin()),
            "the store does not hold the file's bytes");
    Require(std::all_of(loaded.begin() + static_cast<std::ptrdiff_t>(covered), loaded.end(),
                        [](std::uint8_t byte) { return byte == 0; }),
            "a short MacroDefine.bin leaves bytes after its end");

    const auto copy = fuzz::ScratchFile("MacroDefine-copy.bin");
    Require(SaveMacroFile(copy, state->macroStore) == FileWriteResult::Written,
            "MacroDefine.bin cannot be saved");
    MacroTable* const again = &fuzz::FreshState(1).macroStore;
    Require(LoadMacroFile(copy, *again) == MacroLoad::Loaded && *again == state->macroStore,
            "MacroDefine.bin saved and loaded back differs");

    (void)cli::DescribeMacros(state->macroStore);
    (void)cli::ShiftedBindings(state->image, state->macroStore, input.Byte() % 40);
    for (std::size_t k = 0; k < NamedMacroCount(state->macroStore); ++k) {
        MacroWorkLists lists;
        lists.LoadWorkLists(state->macroStore[k]);
        (void)MacroLines(lists.vkEvents);
    }
    ExportMacroBlocks(state->macroStore, state->image);
    if (fuzz::Sampled(data, size)) {
        TakeSnapshot(*state);
        fuzz::RequireShowTakenBack(*state);
    }
    return 0;
}
