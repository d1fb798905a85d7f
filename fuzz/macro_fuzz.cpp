// Fuzzes the macro store and the event editing of the macro manager.
//
// Input: two bytes (little-endian) giving the length L of an image prefix, then L bytes that
// become the start of a MacroDefine.bin image (the rest of its 169860 bytes is zero), then
// operations, one byte of opcode each followed by its arguments. Missing bytes read as 0.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/Bytes.h"
#include "config/MacroStore.h"
#include "keyboard/ConfigImage.h"
#include "macro/MacroEvents.h"

namespace {

using namespace zentrik;

// Aborts on a broken invariant so libFuzzer keeps the input as a crash, with the message naming
// which check failed.
void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "macro_fuzz: invariant broken: %s\n", what);
        std::abort();
    }
}

// Reads the fuzz input front to back; reads past the end give 0 instead of failing, so every
// operation always gets all its arguments.
class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool More() const { return offset_ < size_; }
    std::uint8_t Byte() { return offset_ < size_ ? data_[offset_++] : 0; }
    std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }
    // Copies only what is left, so a count beyond the input copies fewer bytes and returns that
    // number; with 10 bytes left and a count of 1000, 10 are copied.
    std::size_t Take(std::uint8_t* out, std::size_t count) {
        const std::size_t n = std::min(count, size_ - offset_);
        std::copy(data_ + offset_, data_ + offset_ + n, out);
        offset_ += n;
        return n;
    }
    // The length byte is taken modulo maxUnits + 1, so 0 to maxUnits units; with maxUnits 6 and a
    // length byte of 20, 20 % 7 gives 6. Each unit is a full 16-bit word, which can be any value
    // including 0, when its selector byte is a multiple of 4, and otherwise an uppercase letter.
    std::u16string Text(std::size_t maxUnits) {
        std::u16string text(Byte() % (maxUnits + 1), u'\0');
        for (auto& unit : text) {
            unit = static_cast<char16_t>(Byte() % 4 == 0 ? Word() : u'A' + Byte() % 26);
        }
        return text;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

// Every named record lies in the run from record 0, and there are at most 32 of them.
bool RunUnbroken(const MacroTable& store) {
    const std::size_t run = NamedMacroCount(store);
    if (run > MacroLimit) {
        return false;
    }
    // A named record anywhere after the counted run means the named records have a gap.
    return std::none_of(store.begin() + static_cast<std::ptrdiff_t>(run), store.end(),
                        [](const MacroRecord& record) { return IsNamed(record); });
}

// The events must tile the buffer from offset 0 with no gaps, each 2 or 4 bytes long; lengths 2,
// 4, 2 give offsets 0, 2, 6 and an end of 8. Each event's first line is the sum of the line counts
// before it, and both lists are zero past the end.
void CheckLists(const MacroWorkLists& lists) {
    const auto walk = lists.Walk();
    std::size_t offset = 0;
    std::size_t lines = 0;
    for (const auto& event : walk.events) {
        Require(event.offset == offset, "events follow each other");
        Require(event.length == 2 || event.length == 4, "event length");
        Require(event.offset + event.length <= MacroEventBytes, "event runs past 190 bytes");
        Require(event.firstLine == lines, "line arithmetic");
        offset += event.length;
        lines += event.lineCount;
    }
    Require(walk.end == offset && walk.end <= MacroEventBytes, "walk end");
    Require(walk.lineCount == lines, "line count");
    // Ties the line view of vkEvents to the walk, so the two ways of counting lines cannot drift
    // apart.
    Require(MacroLines(lists.vkEvents).size() == lines, "lines match the walk");
    for (std::size_t i = walk.end; i < MacroEventBytes; ++i) {
        Require(lists.vkEvents[i] == 0 && lists.deviceEvents[i] == 0, "bytes after the end");
    }
}

// A refused edit must leave both lists unchanged byte for byte. An applied one must leave
// appendOffset at the walk's end and a first event that is 2 bytes long with delay code 1.
void CheckEdit(MacroEdit result, const MacroWorkLists& before, const MacroWorkLists& after) {
    CheckLists(after);
    if (result != MacroEdit::Applied) {
        Require(before.vkEvents == after.vkEvents && before.deviceEvents == after.deviceEvents,
                "a refused edit changed the lists");
        return;
    }
    const auto walk = after.Walk();
    Require(after.appendOffset == walk.end, "append offset after an edit");
    if (!walk.events.empty()) {
        Require(walk.events.front().delayCode == 1 && walk.events.front().length == 2,
                "first event delay");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    auto store = std::make_unique<MacroTable>();
    auto image = std::make_unique<ConfigImage>();
    // The cap keeps Take inside the store; a short input copies less, and the bytes after the
    // prefix keep their initial value.
    const std::size_t prefix = std::min<std::size_t>(input.Word(), sizeof(MacroTable));
    input.Take(BytesOf(*store).data(), prefix);

    MacroWorkLists lists;
    std::size_t selected = 0;
    // Record 0 is loaded before any operation so that edits on an untouched input still have lists
    // to work on.
    lists.LoadWorkLists((*store)[selected]);
    CheckLists(lists);

    while (input.More()) {
        // Both snapshots are taken before the operation: the copy lets a refused edit be compared,
        // and the run state limits the final check to stores that started unbroken.
        const MacroWorkLists before = lists;
        const bool unbroken = RunUnbroken(*store);
        // With eleven operations, an opcode byte of 23 gives 23 % 11 = 1, an insert at a line.
        switch (input.Byte() % 11) {
            case 0:
                // The index wraps over every record, so unnamed records are loaded too and must
                // still give consistent lists.
                selected = input.Byte() % MacroRecordCount;
                lists.LoadWorkLists((*store)[selected]);
                CheckLists(lists);
                Require(lists.appendOffset == lists.Walk().end, "append offset after a load");
                break;
            case 1: {
                // The arguments are read into locals because the order in which function arguments
                // are evaluated is unspecified, and the locals fix which input byte becomes which
                // argument.
                const std::size_t line = input.Byte();
                const std::uint8_t flag = input.Byte();
                const std::uint8_t vk = input.Byte();
                CheckEdit(lists.InsertEventAtLine(line, flag, vk, input.Byte()), before, lists);
                break;
            }
            case 2: {
                const std::size_t line = input.Byte();
                const std::uint8_t flag = input.Byte();
                CheckEdit(lists.InsertEventAfterLine(line, flag, input.Byte()), before, lists);
                break;
            }
            case 3: {
                const std::size_t line = input.Byte();
                CheckEdit(lists.SetDelayAtLine(line, input.Word()), before, lists);
                break;
            }
            case 4:
                CheckEdit(lists.DeleteAtLine(input.Byte()), before, lists);
                break;
            case 5: {
                const auto name = input.Text(6);
                const std::uint8_t options = input.Byte();
                const auto loopText = input.Text(4);
                // The macro manager only ever selects a named macro.
                if (selected < NamedMacroCount(*store)) {
                    lists.StoreWorkLists((*store)[selected], name, (options & 1) != 0, loopText,
                                         (options & 2) != 0);
                }
                break;
            }
            case 6:
                AddMacro(*store, input.Text(8));
                break;
            case 7:
                // The index taken modulo 40 can reach slots past the named run, so removing or
                // renaming unnamed slots is exercised.
                RemoveMacro(*store, input.Byte() % 40);
                break;
            case 8: {
                const std::size_t k = input.Byte() % 40;
                RenameMacro(*store, k, input.Text(8));
                break;
            }
            case 9:
                ExportMacroBlocks(*store, *image);
                break;
            case 10:
                // Any stored record, named or not, must give no more lines than its event buffer
                // has bytes.
                Require(MacroLines((*store)[input.Byte() % MacroRecordCount].vkEvents).size() <=
                            MacroEventBytes,
                        "lines of a stored record");
                break;
        }
        // A fuzzed prefix may start with a broken run, so only a store that was unbroken before
        // the operation must stay that way.
        if (unbroken) {
            Require(RunUnbroken(*store), "named records no longer an unbroken run");
        }
    }
    return 0;
}
