#include "keymap/AssignmentCommit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "keymap/KeyRecord.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace zentrik {
namespace {

using testing::ReadAll;
using testing::TempFolder;

constexpr std::uint8_t Untouched = 0x55;  // modified flag the commit must leave alone
constexpr KeyMapEntry Sentinel{0x0F, 0x77, 0x77, 0x77};
constexpr std::u16string_view OldPath = u"/old/ding.mp3";

template <std::size_t N>
void SetText(std::array<char16_t, N>& buffer, std::u16string_view text) {
    buffer.fill(0);
    std::copy(text.begin(), text.end(), buffer.begin());
}

bool EnableBitOf(const AppState& state, int key) {
    return IsEnableBitSet(state.image, KeyLayout[static_cast<std::size_t>(key)].enableBit);
}

class CommitAssignmentTest : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }

    // A keyboard as the factory left it, with key `key` carrying an earlier assignment whose
    // bytes are easy to tell apart.
    void Reset(int key = 63) {
        state = std::make_unique<AppState>();
        ResetKeyRecords(state->keyRecords);
        state->image.keyMap = FactoryKeyMapRowMajor();
        state->image.keyEnableMask.fill(0xFF);
        state->keyModifiedFlags.fill(Untouched);
        KeyRecord& record = Record(key);
        record.assignKind = 1;
        record.keyCount = 3;
        for (std::size_t i = 0; i < record.keyList.size(); ++i) {
            record.keyList[i] = static_cast<std::uint8_t>(0x10 + i);
        }
        ASSERT_TRUE(SetActionPath(record, OldPath));
        KeyMapEntryOf(state->image, key) = Sentinel;
        state->assign.selectedKey = static_cast<std::uint8_t>(key);
    }

    KeyRecord& Record(int key) { return state->keyRecords[static_cast<std::size_t>(key)]; }

    void ExpectFileHoldsState() {
        const auto bytes = ReadAll(file);
        ASSERT_EQ(bytes.size(), 206920u);
        const auto image = BytesOf(state->image);
        const auto records = BytesOf(state->keyRecords);
        EXPECT_TRUE(std::equal(image.begin(), image.end(), bytes.begin()));
        EXPECT_TRUE(std::equal(records.begin(), records.end(), bytes.begin() + 10060));
    }

    TempFolder folder;
    std::filesystem::path file = folder / "keymap.bin";
    std::unique_ptr<AppState> state;
    std::unique_ptr<MacroTable> macros = std::make_unique<MacroTable>();
};

TEST_F(CommitAssignmentTest, EachChoiceWritesItsRecordAndEntry) {
    struct Case {
        const char* name;
        int key;
        std::uint8_t pendingKind;
        std::vector<std::uint8_t> captured;
        std::int32_t capturedCount;
        std::int32_t pendingMacro;
        std::u16string_view function;
        LanguageId language;
        std::u16string_view path;
        // expected
        KeyMapEntry entry;
        std::uint8_t kind;
        std::uint8_t keyCount;
        std::array<std::uint8_t, 6> listHead;
        bool tailKept;  // keyList bytes 6..254 as the earlier assignment left them (else zero)
        std::uint8_t modifiedFlag;
        std::u16string_view actionPath;
    };
    constexpr auto En = LanguageId::English;
    constexpr auto Cn = LanguageId::Chinese;
    constexpr std::array<std::uint8_t, 6> Earlier{0x10, 0x11, 0x12, 0x13, 0x14, 0x15};
    constexpr std::array<std::uint8_t, 6> Zero{};
    const Case cases[] = {
        {"default button wins over any page",
         63,
         3,
         {},
         255,
         2,
         u"Close",
         En,
         u"",
         {0, 0, 0x04, 0},
         0,
         0,
         Zero,
         false,
         Untouched,
         OldPath},
        {"default on key 16 gives its factory usage",
         16,
         0,
         {},
         255,
         -1,
         u"",
         En,
         u"",
         {0, 0, 0x64, 0},
         0,
         0,
         Zero,
         false,
         Untouched,
         OldPath},
        {"single to itself is a restore",
         63,
         0,
         {0x41},
         1,
         -1,
         u"",
         En,
         u"",
         {0, 0, 0x04, 0},
         0,
         0,
         Zero,
         false,
         0,
         OldPath},
        {"single media key gives a consumer entry",
         63,
         0,
         {0xB3},
         1,
         -1,
         u"",
         En,
         u"",
         {3, 0, 0xCD, 0},
         0,
         1,
         {0xB3, 0, 0, 0, 0, 0},
         false,
         1,
         OldPath},
        {"single of two keys stores them, entry unchanged",
         63,
         0,
         {0x41, 0x42},
         2,
         -1,
         u"",
         En,
         u"",
         Sentinel,
         0,
         2,
         {0x41, 0x42, 0, 0, 0, 0},
         false,
         Untouched,
         OldPath},
        {"combine ctrl+c",
         63,
         1,
         {0xA2, 0x43},
         2,
         -1,
         u"",
         En,
         u"",
         {0, 0xE0, 0x06, 0},
         1,
         2,
         {0xA2, 0x43, 0, 0, 0, 0},
         false,
         1,
         OldPath},
        {"combine of one key: usage in code1, flag left",
         63,
         1,
         {0x5A},
         1,
         -1,
         u"",
         En,
         u"",
         {0, 0x1D, 0, 0},
         1,
         1,
         {0x5A, 0, 0, 0, 0, 0},
         false,
         Untouched,
         OldPath},
        {"macro 2",
         63,
         2,
         {},
         0,
         2,
         u"",
         En,
         u"",
         {4, 1, 2, 0},
         2,
         3,
         {4, 1, 2, 0, 0x14, 0x15},
         true,
         1,
         OldPath},
        {"macro without a choice: record only",
         63,
         2,
         {},
         0,
         -1,
         u"",
         En,
         u"",
         Sentinel,
         2,
         3,
         {4, 1, 0xFF, 0, 0x14, 0x15},
         true,
         Untouched,
         OldPath},
        {"function by english label",
         63,
         3,
         {},
         0,
         -1,
         u"Close",
         En,
         u"",
         {0, 0xE2, 0x3D, 0},
         3,
         3,
         {0, 0xE2, 0x3D, 0, 0x14, 0x15},
         true,
         1,
         OldPath},
        {"function by chinese label",
         63,
         3,
         {},
         0,
         -1,
         u"关闭窗口",
         Cn,
         u"",
         {0, 0xE2, 0x3D, 0},
         3,
         3,
         {0, 0xE2, 0x3D, 0, 0x14, 0x15},
         true,
         1,
         OldPath},
        {"english label under chinese finds nothing",
         63,
         3,
         {},
         0,
         -1,
         u"Close",
         Cn,
         u"",
         Sentinel,
         3,
         3,
         Earlier,
         true,
         1,
         OldPath},
        {"open folder on esc",
         0,
         7,
         {},
         0,
         -1,
         u"",
         En,
         u"/home/ünï/games",
         {10, 0, 0x1B, 0},
         7,
         3,
         {3, 0, 0x23, 2, 0x14, 0x15},
         true,
         1,
         u"/home/ünï/games"},
        {"startup",
         63,
         5,
         {},
         0,
         -1,
         u"",
         En,
         u"/usr/bin/true",
         {10, 0, 0x41, 0},
         5,
         3,
         {3, 0, 0x23, 2, 0x14, 0x15},
         true,
         1,
         u"/usr/bin/true"},
        {"restore kind",
         74,
         8,
         {0x41},
         1,
         -1,
         u"",
         En,
         u"",
         {0, 0, 0x31, 0},  // the key's factory entry, not the usage of its code (0x32)
         0,
         0,
         Zero,
         false,
         Untouched,
         OldPath},
        {"nothing chosen",
         63,
         0xFF,
         {0x41},
         1,
         2,
         u"Close",
         En,
         u"/x",
         Sentinel,
         1,
         3,
         Earlier,
         true,
         Untouched,
         OldPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(c.key);
        AssignState& assign = state->assign;
        assign.pendingKind = c.pendingKind;
        std::copy(c.captured.begin(), c.captured.end(), assign.capturedKeys.begin());
        assign.capturedCount = c.capturedCount;
        assign.pendingMacro = c.pendingMacro;
        SetText(assign.pendingFunction, c.function);
        SetText(assign.pendingPath, c.path);
        state->languageId = c.language;
        ConfigImage expectedImage = state->image;
        KeyMapEntryOf(expectedImage, c.key) = c.entry;

        const CommitResult result = CommitAssignment(*state, *macros, file);

        EXPECT_EQ(result.keymapSaved, KeymapSaved::Yes);
        EXPECT_FALSE(result.pathRefused);
        EXPECT_EQ(KeyMapEntryOf(state->image, c.key), c.entry);
        EXPECT_TRUE(state->image == expectedImage) << "bytes beyond the key's entry changed";
        const KeyRecord& record = Record(c.key);
        EXPECT_EQ(record.keyVk, KeyLayout[static_cast<std::size_t>(c.key)].vk);
        EXPECT_EQ(record.assignKind, c.kind);
        EXPECT_EQ(record.keyCount, c.keyCount);
        for (std::size_t i = 0; i < record.keyList.size(); ++i) {
            const auto expected = i < 6        ? c.listHead[i]
                                  : c.tailKept ? static_cast<std::uint8_t>(0x10 + i)
                                               : std::uint8_t{0};
            ASSERT_EQ(record.keyList[i], expected) << "keyList byte " << i;
        }
        EXPECT_EQ(ActionPathOf(record), c.actionPath);
        EXPECT_EQ(state->keyModifiedFlags[static_cast<std::size_t>(c.key)], c.modifiedFlag);
        ExpectFileHoldsState();
    }
}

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
    const auto restore = [this](auto setUp) {
        KeyMapEntryOf(state->image, 74) = {0, 0, 0x04, 0};
        state->assign = AssignState{};
        state->assign.selectedKey = 74;
        setUp(state->assign);
        CommitAssignment(*state, *macros, file);
        EXPECT_EQ(KeyMapEntryOf(state->image, 74), (KeyMapEntry{0, 0, 0x31, 0}));
        RecomputeKeyModifiedFlags(state->image, state->keyRecords, state->keyModifiedFlags);
        EXPECT_EQ(state->keyModifiedFlags[74], 0);
    };
    restore([](AssignState& assign) { assign.capturedCount = RestoreDefaultRequest; });
    restore([](AssignState& assign) {
        assign.pendingKind = static_cast<std::uint8_t>(AssignKind::Restore);
    });
    restore([](AssignState& assign) {
        assign.pendingKind = static_cast<std::uint8_t>(AssignKind::Single);
        assign.capturedKeys[0] = 0xDC;
        assign.capturedCount = 1;
    });
}

TEST_F(CommitAssignmentTest, MacroChoiceExportsEveryNamedMacro) {
    for (std::size_t i : {0u, 1u, 2u, 4u}) {
        MacroRecord& macro = (*macros)[i];
        macro.macroName[0] = static_cast<std::uint8_t>('a' + i);
        macro.loopCount = {static_cast<std::uint8_t>(i + 1), 0x01};  // little-endian
        macro.deviceEvents.fill(static_cast<std::uint8_t>(0xA0 + i));
    }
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
    EXPECT_EQ(Record(63).assignKind, 6);
}

TEST_F(CommitAssignmentTest, UnwritableKeymapIsSkippedButMemoryChanges) {
    state->assign.pendingKind = static_cast<std::uint8_t>(AssignKind::Single);
    state->assign.capturedKeys[0] = 0xB3;
    state->assign.capturedCount = 1;
    const auto result = CommitAssignment(*state, *macros, folder / "missing" / "keymap.bin");
    EXPECT_EQ(result.keymapSaved, KeymapSaved::No);
    EXPECT_EQ(KeyMapEntryOf(state->image, 63), (KeyMapEntry{3, 0, 0xCD, 0}));
}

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
