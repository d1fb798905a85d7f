/*
 * Checks CommitAssignment and ApplyKeyEnabledFlag. Together they turn the choice pending in
 * AssignState into the selected key's KeyRecord, its key-map entry, its modified flag and its
 * enable bit, then save the config image followed by the key records to a file. The fixture
 * rebuilds a factory keyboard on which one key carries an earlier, easily recognised assignment.
 * Each test fills AssignState, commits, and compares both memory and the saved file byte by byte.
 */
#include "keymap/AssignmentCommit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "config/KeyRecord.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace zentrik {
namespace {

using testing::ReadAll;
using testing::TempFolder;

// 0x55 is neither 0 nor 1, so any write to the key's modified flag shows up. Cases that expect
// Untouched prove the commit left the flag alone.
constexpr std::uint8_t Untouched = 0x55;  // modified flag the commit must leave alone
// Placed on the selected key before each commit, so a case that expects Sentinel proves the
// key-map entry was not rewritten.
constexpr KeyMapEntry Sentinel{0x0F, 0x77, 0x77, 0x77};
constexpr std::u16string_view OldPath = u"/old/ding.mp3";

// Zeroes the whole buffer first, so text left over from a previous case cannot survive, and
// shorter text ends with zero terminators. The text must fit within N units.
template <std::size_t N>
void SetText(std::array<char16_t, N>& buffer, std::u16string_view text) {
    buffer.fill(0);
    std::copy(text.begin(), text.end(), buffer.begin());
}

// Reads the key's bit in the image's enable mask, using the bit number the layout assigns to that
// key.
bool EnableBitOf(const AppState& state, int key) {
    return IsEnableBitSet(state.image, KeyLayout[static_cast<std::size_t>(key)].enableBit);
}

class CommitAssignmentTest : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }

    // A keyboard as the factory left it, with key `key` carrying an earlier assignment whose
    // bytes are easy to tell apart.
    void Reset(int key = 63) {
        // A fresh AppState on every Reset keeps cases independent. The macro table is not reset,
        // so it persists across cases within one test.
        state = std::make_unique<AppState>();
        ResetKeyRecords(state->keyRecords);
        state->image.keyMap = FactoryKeyMapRowMajor();
        // All keys start enabled, and every modified flag starts at the Untouched marker.
        state->image.keyEnableMask.fill(0xFF);
        state->keyModifiedFlags.fill(Untouched);
        KeyRecord& record = Record(key);
        record.assignKind = 1;
        record.keyCount = 3;
        // Byte i holds 0x10 + i (wrapping as a byte), so bytes 4 and 5 are 0x14 and 0x15. The
        // tailKept check recomputes the same pattern.
        for (std::size_t i = 0; i < record.keyList.size(); ++i) {
            record.keyList[i] = static_cast<std::uint8_t>(0x10 + i);
        }
        ASSERT_TRUE(SetActionPath(record, OldPath));
        KeyMapEntryOf(state->image, key) = Sentinel;
        // The commit acts on selectedKey, so this chooses which key the case is about.
        state->assign.selectedKey = static_cast<std::uint8_t>(key);
    }

    KeyRecord& Record(int key) { return state->keyRecords[static_cast<std::size_t>(key)]; }

    // The saved file must be exactly 206920 bytes. The raw image bytes come first, and the key
    // records start at byte 10060. A commit that writes to memory but not to disk, or in the wrong
    // layout, fails here.
    void ExpectFileHoldsState() {
        const auto bytes = ReadAll(file);
        ASSERT_EQ(bytes.size(), 206920u);
        const auto image = BytesOf(state->image);
        const auto records = BytesOf(state->keyRecords);
        EXPECT_TRUE(std::equal(image.begin(), image.end(), bytes.begin()));
        EXPECT_TRUE(std::equal(records.begin(), records.end(), bytes.begin() + 10060));
    }

    TempFolder folder;
    // Declared after folder, so the temporary folder exists before this path is built from it.
    std::filesystem::path file = folder / "keymap.bin";
    std::unique_ptr<AppState> state;
    // Empty by default, so with no named macro the commit exports nothing. Only the macro test
    // fills it.
    std::unique_ptr<MacroTable> macros = std::make_unique<MacroTable>();
};

// Each case resets key 63 (or the key it names), fills AssignState, commits, and then checks the
// entry, the rest of the image, the record, the modified flag and the file together.
TEST_F(CommitAssignmentTest, EachChoiceWritesItsRecordAndEntry) {
    // The choice left in AssignState, then what the commit must make of it. Unnamed inputs are
    // key 63 with nothing captured, no macro, no function, no path and English labels; unnamed,
    // the action path is the earlier one.
    struct Case {
        const char* name;
        // Matches the default key of Reset, so unnamed cases act on the key that carries the
        // earlier assignment.
        int key = 63;
        std::uint8_t pendingKind = 0;
        std::vector<std::uint8_t> captured = {};
        std::int32_t capturedCount = 0;
        // -1 means no macro was chosen. The "macro without a choice" case shows it stored as 0xFF
        // in the list's third byte, while the entry stays at Sentinel.
        std::int32_t pendingMacro = -1;
        std::u16string_view function = u"";
        LanguageId language = LanguageId::English;
        std::u16string_view path = u"";
        // expected
        KeyMapEntry entry = {};
        std::uint8_t kind = 0;
        std::uint8_t keyCount = 0;
        // First six keyList bytes. Macro, function and path kinds rewrite only bytes 0..3 and keep
        // keyCount 3, so bytes 4 and 5 stay 0x14 and 0x15.
        std::array<std::uint8_t, 6> listHead = {};
        bool tailKept = false;  // keyList bytes 6..254 as the earlier assignment left them (else 0)
        // 0 or 1 when the commit wrote the flag. Untouched when it did not: a restore-default
        // request, a two-key single, a one-key combine, or nothing chosen.
        std::uint8_t modifiedFlag = 0;
        std::u16string_view actionPath = OldPath;
    };
    // Converts an AssignKind to the raw byte stored in pendingKind and in the record.
    constexpr auto Kind = [](AssignKind kind) { return static_cast<std::uint8_t>(kind); };
    // The first six bytes of the pattern Reset writes, which is the expected list head when the
    // commit leaves the list alone.
    constexpr std::array<std::uint8_t, 6> Earlier{0x10, 0x11, 0x12, 0x13, 0x14, 0x15};
    constexpr std::array<std::uint8_t, 6> Zero{};
    // A restore-default request outranks any pending kind, macro or function. A single key whose
    // code matches the key's own is treated as a restore. A media key gives a consumer entry with
    // marker 3. A combine puts modifier usages first, then the key's usage. A function label is
    // looked up only in the current language's labels.
    const Case cases[] = {
        {
            .name = "default button wins over any page",
            .pendingKind = Kind(AssignKind::Function),
            .capturedCount = RestoreDefaultRequest,
            .pendingMacro = 2,
            .function = u"Close",
            .entry = {0, 0, 0x04, 0},
            .kind = 0,  // a reset record
            .keyCount = 0,
            .listHead = Zero,
            .tailKept = false,
            .modifiedFlag = Untouched,
        },
        {
            .name = "default on key 16 gives its factory usage",
            .key = 16,
            .pendingKind = Kind(AssignKind::Single),
            .capturedCount = RestoreDefaultRequest,
            .entry = {0, 0, 0x64, 0},
            .kind = 0,  // a reset record
            .keyCount = 0,
            .listHead = Zero,
            .tailKept = false,
            .modifiedFlag = Untouched,
        },
        {
            .name = "single to itself is a restore",
            .pendingKind = Kind(AssignKind::Single),
            .captured = {0x41},
            .capturedCount = 1,
            .entry = {0, 0, 0x04, 0},
            .kind = 0,  // a reset record
            .keyCount = 0,
            .listHead = Zero,
            .tailKept = false,
            .modifiedFlag = 0,
        },
        {
            .name = "single media key gives a consumer entry",
            .pendingKind = Kind(AssignKind::Single),
            .captured = {0xB3},
            .capturedCount = 1,
            .entry = {3, 0, 0xCD, 0},
            .kind = Kind(AssignKind::Single),
            .keyCount = 1,
            .listHead = {0xB3, 0, 0, 0, 0, 0},
            .tailKept = false,
            .modifiedFlag = 1,
        },
        {
            .name = "single of two keys stores them, entry unchanged",
            .pendingKind = Kind(AssignKind::Single),
            .captured = {0x41, 0x42},
            .capturedCount = 2,
            .entry = Sentinel,
            .kind = Kind(AssignKind::Single),
            .keyCount = 2,
            .listHead = {0x41, 0x42, 0, 0, 0, 0},
            .tailKept = false,
            .modifiedFlag = Untouched,
        },
        {
            .name = "combine ctrl+c",
            .pendingKind = Kind(AssignKind::Combine),
            .captured = {0xA2, 0x43},
            .capturedCount = 2,
            .entry = {0, 0xE0, 0x06, 0},
            .kind = Kind(AssignKind::Combine),
            .keyCount = 2,
            .listHead = {0xA2, 0x43, 0, 0, 0, 0},
            .tailKept = false,
            .modifiedFlag = 1,
        },
        {
            .name = "combine of three keys: left ctrl+left shift+c, all three kept",
            .pendingKind = Kind(AssignKind::Combine),
            .captured = {0xA2, 0xA0, 0x43},
            .capturedCount = 3,
            .entry = {0, 0xE0, 0xE1, 0x06},
            .kind = Kind(AssignKind::Combine),
            .keyCount = 3,
            .listHead = {0xA2, 0xA0, 0x43, 0, 0, 0},
            .tailKept = false,
            .modifiedFlag = 1,
        },
        {
            .name = "combine of one key: usage in code1, flag left",
            .pendingKind = Kind(AssignKind::Combine),
            .captured = {0x5A},
            .capturedCount = 1,
            .entry = {0, 0x1D, 0, 0},
            .kind = Kind(AssignKind::Combine),
            .keyCount = 1,
            .listHead = {0x5A, 0, 0, 0, 0, 0},
            .tailKept = false,
            .modifiedFlag = Untouched,
        },
        {
            .name = "macro 2",
            .pendingKind = Kind(AssignKind::Macro),
            .pendingMacro = 2,
            .entry = {4, 1, 2, 0},
            .kind = Kind(AssignKind::Macro),
            .keyCount = 3,
            .listHead = {4, 1, 2, 0, 0x14, 0x15},
            .tailKept = true,
            .modifiedFlag = 1,
        },
        {
            .name = "macro without a choice: record only",
            .pendingKind = Kind(AssignKind::Macro),
            .entry = Sentinel,
            .kind = Kind(AssignKind::Macro),
            .keyCount = 3,
            .listHead = {4, 1, 0xFF, 0, 0x14, 0x15},
            .tailKept = true,
            .modifiedFlag = Untouched,
        },
        {
            .name = "function by english label",
            .pendingKind = Kind(AssignKind::Function),
            .function = u"Close",
            .entry = {0, 0xE2, 0x3D, 0},
            .kind = Kind(AssignKind::Function),
            .keyCount = 3,
            .listHead = {0, 0xE2, 0x3D, 0, 0x14, 0x15},
            .tailKept = true,
            .modifiedFlag = 1,
        },
        {
            .name = "function by chinese label",
            .pendingKind = Kind(AssignKind::Function),
            .function = u"关闭窗口",
            .language = LanguageId::Chinese,
            .entry = {0, 0xE2, 0x3D, 0},
            .kind = Kind(AssignKind::Function),
            .keyCount = 3,
            .listHead = {0, 0xE2, 0x3D, 0, 0x14, 0x15},
            .tailKept = true,
            .modifiedFlag = 1,
        },
        {
            .name = "english label under chinese finds nothing",
            .pendingKind = Kind(AssignKind::Function),
            .function = u"Close",
            .language = LanguageId::Chinese,
            .entry = Sentinel,
            .kind = Kind(AssignKind::Function),
            .keyCount = 3,
            .listHead = Earlier,
            .tailKept = true,
            .modifiedFlag = 1,
        },
        {
            .name = "open folder on esc",
            .key = 0,
            .pendingKind = Kind(AssignKind::OpenFolder),
            .path = u"/home/ünï/games",
            .entry = {10, 0, 0x1B, 0},
            .kind = Kind(AssignKind::OpenFolder),
            .keyCount = 3,
            .listHead = {3, 0, 0x23, 2, 0x14, 0x15},
            .tailKept = true,
            .modifiedFlag = 1,
            .actionPath = u"/home/ünï/games",
        },
        {
            .name = "startup",
            .pendingKind = Kind(AssignKind::Startup),
            .path = u"/usr/bin/true",
            .entry = {10, 0, 0x41, 0},
            .kind = Kind(AssignKind::Startup),
            .keyCount = 3,
            .listHead = {3, 0, 0x23, 2, 0x14, 0x15},
            .tailKept = true,
            .modifiedFlag = 1,
            .actionPath = u"/usr/bin/true",
        },
        {
            .name = "restore kind",
            .key = 74,
            .pendingKind = Kind(AssignKind::Restore),
            .captured = {0x41},
            .capturedCount = 1,
            .entry = {0, 0, 0x31, 0},  // the key's factory entry, not the usage of its code (0x32)
            .kind = 0,                 // a reset record
            .keyCount = 0,
            .listHead = Zero,
            .tailKept = false,
            .modifiedFlag = Untouched,
        },
        {
            .name = "nothing chosen",
            .pendingKind = Kind(AssignKind::Pending),
            .captured = {0x41},
            .capturedCount = 1,
            .pendingMacro = 2,
            .function = u"Close",
            .path = u"/x",
            .entry = Sentinel,
            .kind = 1,  // the earlier assignment's
            .keyCount = 3,
            .listHead = Earlier,
            .tailKept = true,
            .modifiedFlag = Untouched,
        },
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE tags every failure with the case name, because all cases share one loop.
        SCOPED_TRACE(c.name);
        Reset(c.key);
        AssignState& assign = state->assign;
        assign.pendingKind = c.pendingKind;
        // capturedCount is set separately because it may hold RestoreDefaultRequest rather than a
        // real count.
        std::copy(c.captured.begin(), c.captured.end(), assign.capturedKeys.begin());
        assign.capturedCount = c.capturedCount;
        assign.pendingMacro = c.pendingMacro;
        SetText(assign.pendingFunction, c.function);
        SetText(assign.pendingPath, c.path);
        state->languageId = c.language;
        // Starts from the image before the commit and replaces only this key's entry, so the
        // comparison below catches any write elsewhere, such as to the enable mask or the macro
        // blocks.
        ConfigImage expectedImage = state->image;
        KeyMapEntryOf(expectedImage, c.key) = c.entry;

        const CommitResult result = CommitAssignment(*state, *macros, file);

        EXPECT_EQ(result.keymapSaved, KeymapSaved::Yes);
        EXPECT_FALSE(result.pathRefused);
        EXPECT_EQ(KeyMapEntryOf(state->image, c.key), c.entry);
        EXPECT_TRUE(state->image == expectedImage) << "bytes beyond the key's entry changed";
        const KeyRecord& record = Record(c.key);
        // The record's key code is always the layout code of the key, even for a reset record.
        EXPECT_EQ(record.keyVk, KeyLayout[static_cast<std::size_t>(c.key)].vk);
        EXPECT_EQ(record.assignKind, c.kind);
        EXPECT_EQ(record.keyCount, c.keyCount);
        for (std::size_t i = 0; i < record.keyList.size(); ++i) {
            // Bytes 0..5 come from listHead. Later bytes are either the Reset pattern, when the
            // earlier assignment must survive, or 0.
            const auto expected = i < 6        ? c.listHead[i]
                                  : c.tailKept ? static_cast<std::uint8_t>(0x10 + i)
                                               : std::uint8_t{0};
            ASSERT_EQ(record.keyList[i], expected) << "keyList byte " << i;
        }
        EXPECT_EQ(ActionPathOf(record), c.actionPath);
        EXPECT_EQ(state->keyModifiedFlags[static_cast<std::size_t>(c.key)], c.modifiedFlag);
        // The file is re-read after every case, so each commit must rewrite it in full.
        ExpectFileHoldsState();
    }
}

// A restore-default request overrides the disable tick: the commit sets the enable bit and
// keyEnabledFlag to 1. Applying the flag afterwards keeps the key enabled and still leaves its
// modified flag untouched.
TEST_F(CommitAssignmentTest, DefaultButtonEnablesTheKeyEvenWhenDisableWasTicked) {
    SetEnableBit(state->image, KeyLayout[63].enableBit, false);
    state->assign.capturedCount = RestoreDefaultRequest;
    state->assign.pendingKind = 0;
    state->assign.keyEnabledFlag = 0;
    state->assign.disableTicked = 1;

    CommitAssignment(*state, *macros, file);
    EXPECT_TRUE(EnableBitOf(*state, 63));
    EXPECT_EQ(state->assign.keyEnabledFlag, 1);

    EXPECT_EQ(ApplyKeyEnabledFlag(*state, file), KeymapSaved::Yes);
    EXPECT_TRUE(EnableBitOf(*state, 63));
    EXPECT_EQ(state->keyModifiedFlags[63], Untouched);
}

// Unlike the default button, the Restore kind changes neither the enable bit nor keyEnabledFlag,
// so a disabled key stays disabled.
TEST_F(CommitAssignmentTest, RestoreKindLeavesEnableBitAndFlagAlone) {
    SetEnableBit(state->image, KeyLayout[63].enableBit, false);
    state->assign.pendingKind = static_cast<std::uint8_t>(AssignKind::Restore);
    state->assign.keyEnabledFlag = 0;

    CommitAssignment(*state, *macros, file);
    EXPECT_FALSE(EnableBitOf(*state, 63));
    EXPECT_EQ(state->assign.keyEnabledFlag, 0);
}

// The key left of Enter sends 0x31 from the factory, while its own code's usage is 0x32: each
// way of restoring it gives back the factory entry, and the key no longer counts as modified.
TEST_F(CommitAssignmentTest, RestoringKey74GivesBackItsFactoryEntry) {
    // Before each variant, sets key 74 to a non-factory entry and clears AssignState, so an
    // earlier variant cannot satisfy the checks.
    const auto restore = [this](auto setUp) {
        KeyMapEntryOf(state->image, 74) = {0, 0, 0x04, 0};
        state->assign = AssignState{};
        state->assign.selectedKey = 74;
        setUp(state->assign);
        CommitAssignment(*state, *macros, file);
        EXPECT_EQ(KeyMapEntryOf(state->image, 74), (KeyMapEntry{0, 0, 0x31, 0}));
        // Recomputing the flags from the image and records gives 0 only if the key now matches its
        // factory state.
        RecomputeKeyModifiedFlags(state->image, state->keyRecords, state->keyModifiedFlags);
        EXPECT_EQ(state->keyModifiedFlags[74], 0);
    };
    restore([](AssignState& assign) { assign.capturedCount = RestoreDefaultRequest; });
    restore([](AssignState& assign) {
        assign.pendingKind = static_cast<std::uint8_t>(AssignKind::Restore);
    });
    // 0xDC has usage 0x32 in the name table. As key 74's own code, a single assignment of it
    // counts as a restore and also gives back 0x31.
    restore([](AssignState& assign) {
        assign.pendingKind = static_cast<std::uint8_t>(AssignKind::Single);
        assign.capturedKeys[0] = 0xDC;
        assign.capturedCount = 1;
    });
}

TEST_F(CommitAssignmentTest, MacroChoiceExportsEveryNamedMacro) {
    // Macros 0, 1, 2 and 4 get names, while 3 stays unnamed, so export reaches 0..2 and then
    // stops.
    for (std::size_t i : {0u, 1u, 2u, 4u}) {
        MacroRecord& macro = (*macros)[i];
        macro.macroName[0] = static_cast<std::uint8_t>('a' + i);
        // The record stores the loop count low byte first. The image block stores it high byte
        // first, so macro 2's {3, 1} becomes block bytes 0x01, 0x03.
        macro.loopCount = {static_cast<std::uint8_t>(i + 1), 0x01};  // little-endian
        macro.deviceEvents.fill(static_cast<std::uint8_t>(0xA0 + i));
    }
    // 0xEE marks blocks the export never wrote, so untouched blocks can be told apart from
    // exported ones.
    for (auto& block : state->image.macroBlocks) {
        block.fill(0xEE);
    }
    const auto before = state->image.macroBlocks;

    state->assign.pendingKind = static_cast<std::uint8_t>(AssignKind::Macro);
    state->assign.pendingMacro = -1;
    CommitAssignment(*state, *macros, file);
    EXPECT_EQ(state->image.macroBlocks, before) << "nothing exported without a chosen macro";

    state->assign.pendingMacro = 2;
    CommitAssignment(*state, *macros, file);
    // Byte 2 onward carries the device events: 0xA0 + i at bytes 2 and 191 shows they were copied.
    for (std::size_t i : {0u, 1u, 2u}) {
        const MacroBlock& block = state->image.macroBlocks[i];
        EXPECT_EQ(block[0], 0x01) << i;  // loop count, high byte first
        EXPECT_EQ(block[1], i + 1) << i;
        EXPECT_EQ(block[2], 0xA0 + i) << i;
        EXPECT_EQ(block[191], 0xA0 + i) << i;
    }
    // Export stops at the first unnamed macro.
    EXPECT_EQ(state->image.macroBlocks[3], before[3]);
    EXPECT_EQ(state->image.macroBlocks[4], before[4]);
    ExpectFileHoldsState();
}

// A path that does not fit the record is refused without touching the record, the entry or the
// flag, yet the keymap is still saved. A path of 255 units fits, and its terminator lands in bytes
// 510 and 511.
TEST_F(CommitAssignmentTest, HostActionPathMustFitTheRecord) {
    state->assign.pendingKind = static_cast<std::uint8_t>(AssignKind::OpenFile);

    state->assign.pendingPath.fill(u'a');  // 256 units and no terminator: too long
    const KeyRecord before = Record(63);
    CommitResult result = CommitAssignment(*state, *macros, file);
    EXPECT_TRUE(result.pathRefused);
    EXPECT_EQ(result.keymapSaved, KeymapSaved::Yes);
    EXPECT_EQ(Record(63), before);
    EXPECT_EQ(KeyMapEntryOf(state->image, 63), Sentinel);
    EXPECT_EQ(state->keyModifiedFlags[63], Untouched);

    const std::u16string longest(255, u'b');
    SetText(state->assign.pendingPath, longest);
    result = CommitAssignment(*state, *macros, file);
    EXPECT_FALSE(result.pathRefused);
    EXPECT_EQ(ActionPathOf(Record(63)), longest);
    EXPECT_EQ(Record(63).actionPath[510], 0);
    EXPECT_EQ(Record(63).actionPath[511], 0);
    // The record kind written for OpenFile.
    EXPECT_EQ(Record(63).assignKind, 6);
}

// The folder does not exist, so saving fails and reports No, yet the key's entry in memory already
// holds the new assignment.
TEST_F(CommitAssignmentTest, UnwritableKeymapIsSkippedButMemoryChanges) {
    state->assign.pendingKind = static_cast<std::uint8_t>(AssignKind::Single);
    state->assign.capturedKeys[0] = 0xB3;
    state->assign.capturedCount = 1;
    const auto result = CommitAssignment(*state, *macros, folder / "missing" / "keymap.bin");
    EXPECT_EQ(result.keymapSaved, KeymapSaved::No);
    EXPECT_EQ(KeyMapEntryOf(state->image, 63), (KeyMapEntry{3, 0, 0xCD, 0}));
}

// Flag 1 sets the key's bit and leaves the modified flag untouched, whatever the bit was before.
// Flag 0 clears the bit and marks the key modified (1). Either way the file is rewritten.
TEST_F(CommitAssignmentTest, EnabledFlagSetsOrClearsTheKeysBitAndResaves) {
    struct Case {
        std::uint8_t keyEnabledFlag;
        bool bitBefore;
        bool bitAfter;
        std::uint8_t modifiedFlag;
    };
    const Case cases[] = {
        {1, false, true, Untouched},
        {1, true, true, Untouched},
        {0, true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.keyEnabledFlag});
        Reset(5);
        SetEnableBit(state->image, KeyLayout[5].enableBit, c.bitBefore);
        state->assign.keyEnabledFlag = c.keyEnabledFlag;
        EXPECT_EQ(ApplyKeyEnabledFlag(*state, file), KeymapSaved::Yes);
        EXPECT_EQ(EnableBitOf(*state, 5), c.bitAfter);
        EXPECT_EQ(state->keyModifiedFlags[5], c.modifiedFlag);
        ExpectFileHoldsState();
    }
}

}  // namespace
}  // namespace zentrik
