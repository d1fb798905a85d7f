/*
 * Parses NAME=VALUE assignments into a ConfigImage, and looks up keys by name. Each accepted case
 * starts from one image in which every field is set, applies its assignments, and compares the
 * whole image with that image after the expected changes, so any stray write fails. A refused case
 * must leave the image untouched and give a one-line message that begins with the offending
 * assignment. CheckSettings, the check made before the keyboard is read, must refuse those inputs
 * with the very same message. It must also accept every panel-rule case, because those depend on
 * the keyboard's current settings.
 */
#include "Settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "keyboard/KeyLayout.h"

namespace zentrik::cli {
namespace {

// The assignments are joined by single spaces with none at the start, e.g. {"a=1","b=2"} gives
// "a=1 b=2". The result is used only in failure messages.
std::string Joined(const std::vector<std::string>& assignments) {
    std::string text;
    for (const auto& assignment : assignments) {
        text += (text.empty() ? "" : " ") + assignment;
    }
    return text;
}

// Every field holds a value that no assignment below writes by accident.
ConfigImage StartImage() {
    ConfigImage image;
    image.reportRate = 1;
    image.responseTime = 5;
    // With Breathing and colour slot 3, no panel rule fires on assignments that leave effect and
    // selection alone. RuleState's defaults copy these two values.
    image.lightEffect = 2;  // Breathing
    image.lightSpeed = 5;
    image.lightBrightness = 30;
    image.lightColourSelect = 3;
    image.lightDirection = 2;
    // Slot n holds n+1 in all three channels, e.g. slot 6 is {7,7,7}. Every slot is distinct and
    // non-zero, so a write to the wrong slot shows up.
    for (std::size_t slot = 0; slot < image.lightColours.size(); ++slot) {
        const auto value = static_cast<std::uint8_t>(slot + 1);
        image.lightColours[slot] = {value, value, value};
    }
    // 0xFF and 0xEE fill the mask and the DIY blocks, so a stray write to either is seen by the
    // whole-image compare.
    image.keyEnableMask.fill(0xFF);
    for (auto& block : image.diyBlocks) {
        block.fill(0xEE);
    }
    return image;
}

struct Accepted {
    std::vector<std::string> assignments;
    std::function<void(ConfigImage&)> change;  // what the assignments do to StartImage()
};

TEST(ApplySettings, StoresAcceptedValuesAndNothingElse) {
    // The cases accept spaces around the name and value, names in any case, and a leading zero
    // ("050" is 50). Effect names are case-insensitive. "diy5" gives 55 and "51" is taken as a
    // number, so DIY n appears to be 50+n. gameMode=ON also turns winLock on, while gameMode=0 and
    // winLock=off leave the image as it was.
    const std::vector<Accepted> cases = {
        {{"reportRate=0"}, [](ConfigImage& i) { i.reportRate = 0; }},
        {{"reportRate=3"}, [](ConfigImage& i) { i.reportRate = 3; }},
        {{"responseTime=1"}, [](ConfigImage& i) { i.responseTime = 1; }},
        {{"  responseTime = 10 "}, [](ConfigImage& i) { i.responseTime = 10; }},
        {{"lightSpeed=0"}, [](ConfigImage& i) { i.lightSpeed = 0; }},
        {{"lightSpeed=9"}, [](ConfigImage& i) { i.lightSpeed = 9; }},
        {{"lightBrightness=0"}, [](ConfigImage& i) { i.lightBrightness = 0; }},
        {{"LIGHTBRIGHTNESS=050"}, [](ConfigImage& i) { i.lightBrightness = 50; }},
        {{"lightDirection=1"}, [](ConfigImage& i) { i.lightDirection = 1; }},
        {{"lightDirection=4"}, [](ConfigImage& i) { i.lightDirection = 4; }},
        {{"lightColourSelect=1"}, [](ConfigImage& i) { i.lightColourSelect = 1; }},
        {{"lightColourSelect=8"}, [](ConfigImage& i) { i.lightColourSelect = 8; }},
        {{"lightEffect=11"}, [](ConfigImage& i) { i.lightEffect = 11; }},
        {{"lightEffect=sPoTlIgHt"}, [](ConfigImage& i) { i.lightEffect = 12; }},
        {{"lightEffect=Radar"}, [](ConfigImage& i) { i.lightEffect = 13; }},
        {{"lightEffect=51"}, [](ConfigImage& i) { i.lightEffect = 51; }},
        {{"lightEffect=diy5"}, [](ConfigImage& i) { i.lightEffect = 55; }},
        {{"gameMode=ON"}, [](ConfigImage& i) { i.gameMode = i.winLock = 1; }},
        {{"gameMode=0"}, [](ConfigImage&) {}},
        {{"winLock=off"}, [](ConfigImage&) {}},
        {{"lightColours.0=#FF8000"},
         [](ConfigImage& i) {
             // "#FF8000" splits into FF=255, 80=128 and 00=0.
             i.lightColours[0] = {255, 128, 0};
         }},
        {{"lightColours.6=00ff7f"},
         [](ConfigImage& i) {
             // The "#" is optional, and lower-case hex is read too.
             i.lightColours[6] = {0, 255, 127};
         }},
        {{"lightcolours.3 = #aBcDeF"},
         [](ConfigImage& i) {
             // Mixed case is accepted: aB=171, cD=205, eF=239.
             i.lightColours[3] = {171, 205, 239};
         }},
        {{"reportRate=2", "lightSpeed=3", "lightColours.1=#010203"},
         [](ConfigImage& i) {
             i.reportRate = 2;
             i.lightSpeed = 3;
             i.lightColours[1] = {1, 2, 3};
         }},
    };
    // Each case gets a fresh image, so no case sees another's writes.
    for (const auto& c : cases) {
        ConfigImage image = StartImage();
        ConfigImage expected = StartImage();
        c.change(expected);
        const auto error = ApplySettings(image, c.assignments);
        // gtest evaluates the streamed message only when the check fails, that is when error holds
        // a value, so error-> is reached only then.
        EXPECT_FALSE(error) << Joined(c.assignments) << ": " << error->message;
        EXPECT_TRUE(image == expected) << Joined(c.assignments);
    }
}

struct Refused {
    std::vector<std::string> assignments;
    std::string named;     // the assignment the message opens with
    std::string fragment;  // part of what the message says about it
};

TEST(ApplySettings, RefusesBadAssignmentsAndChangesNothing) {
    // These cases check several things. reportRate=2 comes before the refused brightness, yet the
    // image must stay unchanged, so nothing is stored until every assignment passes. A number too
    // large for any integer is reported as out of range, not as non-decimal. Signs, hex, empty
    // values and inner spaces count as non-decimal. Colours need exactly six hex digits. A repeat
    // of the same setting spelled in another case is refused with the first spelling named. An
    // empty list is reported as "nothing to set".
    const std::vector<Refused> cases = {
        {{"reportRate=2", "lightBrightness=51"}, "lightBrightness=51", "brightness is 0..50"},
        {{"reportRate=4"}, "reportRate=4", "0..3"},
        {{"responseTime=0"}, "responseTime=0", "1..10"},
        {{"responseTime=11"}, "responseTime=11", "1..10"},
        {{"lightSpeed=10"}, "lightSpeed=10", "0..9"},
        {{"lightColourSelect=0"}, "lightColourSelect=0", "1..7"},
        {{"lightColourSelect=9"}, "lightColourSelect=9", "1..7"},
        {{"lightDirection=0"}, "lightDirection=0", "1..4"},
        {{"lightDirection=5"}, "lightDirection=5", "1..4"},
        {{"lightBrightness=99999999999999999999"}, "lightBrightness=99999999999999999999", "0..50"},
        {{"lightSpeed=12abc"}, "lightSpeed=12abc", "decimal"},
        {{"lightSpeed="}, "lightSpeed=", "decimal"},
        {{"lightSpeed=-1"}, "lightSpeed=-1", "decimal"},
        {{"lightSpeed=+1"}, "lightSpeed=+1", "decimal"},
        {{"lightSpeed=0x10"}, "lightSpeed=0x10", "decimal"},
        {{"lightSpeed=1 2"}, "lightSpeed=1 2", "decimal"},
        {{"gameMode=2"}, "gameMode=2", "0/off or 1/on"},
        {{"winLock=yes"}, "winLock=yes", "0/off or 1/on"},
        {{"lightEffect=7"}, "lightEffect=7", "effects are"},
        {{"lightEffect=0"}, "lightEffect=0", "effects are"},
        {{"lightEffect=16"}, "lightEffect=16", "effects are"},
        {{"lightEffect=DIY6"}, "lightEffect=DIY6", "effects are"},
        {{"lightEffect="}, "lightEffect=", "effects are"},
        {{"lightColours.7=#ffffff"}, "lightColours.7=#ffffff", "lightColours.0 .. lightColours.6"},
        {{"lightColours.x=#ffffff"}, "lightColours.x=#ffffff", "lightColours.0 .. lightColours.6"},
        {{"lightColours.0=#fff"}, "lightColours.0=#fff", "#RRGGBB"},
        {{"lightColours.0=#ff00001"}, "lightColours.0=#ff00001", "#RRGGBB"},
        {{"lightColours.0=#gg0000"}, "lightColours.0=#gg0000", "#RRGGBB"},
        {{"lightColours.0=0x1234"}, "lightColours.0=0x1234", "#RRGGBB"},
        {{"lightColours.0=#-10000"}, "lightColours.0=#-10000", "#RRGGBB"},
        {{"diy.0.A=#ff0000"}, "diy.0.A=#ff0000", "K 1..5"},
        {{"diy.6.A=#ff0000"}, "diy.6.A=#ff0000", "K 1..5"},
        {{"diy.A=#ff0000"}, "diy.A=#ff0000", "K 1..5"},
        {{"diy.1.Nope=#ff0000"}, "diy.1.Nope=#ff0000", "no key is called \"Nope\""},
        {{"diy.1.A=red"}, "diy.1.A=red", "#RRGGBB"},
        {{"diy.1.Shift=#ff0000"}, "diy.1.Shift=#ff0000", "use LShift or RShift"},
        {{"diy.1.Media=#ff0000"}, "diy.1.Media=#ff0000", "cannot be painted"},
        {{"brightness=5"}, "brightness=5", "unknown setting"},
        {{"lightColours=#ff0000"}, "lightColours=#ff0000", "unknown setting"},
        {{"lightBrightness"}, "lightBrightness", "NAME=VALUE"},
        {{"  "}, "\"\"", "NAME=VALUE"},
        {{"lightBrightness=10", "LightBrightness=20"},
         "LightBrightness=20",
         "same thing as lightBrightness=10"},
        {{"diy.2.A=#ff0000", "diy.2.a=#00ff00"}, "diy.2.a=#00ff00", "same thing as diy.2.A"},
        {{}, "nothing to set", "NAME=VALUE"},
    };
    for (const auto& c : cases) {
        ConfigImage image = StartImage();
        const auto error = ApplySettings(image, c.assignments);
        ASSERT_TRUE(error) << Joined(c.assignments);
        // The message must name the assignment first, contain the fragment, and stay on one line.
        EXPECT_TRUE(error->message.starts_with(c.named)) << error->message;
        EXPECT_NE(error->message.find(c.fragment), std::string::npos) << error->message;
        EXPECT_EQ(error->message.find('\n'), std::string::npos) << error->message;
        EXPECT_TRUE(image == StartImage()) << Joined(c.assignments);
        // The check made before the keyboard is read refuses them alike.
        const auto checked = CheckSettings(c.assignments);
        EXPECT_EQ(checked ? checked->message : "", error->message);
    }
    // One exact message pins down the "assignment: reason" form.
    ConfigImage image = StartImage();
    EXPECT_EQ(ApplySettings(image, {"lightBrightness=51"})->message,
              "lightBrightness=51: brightness is 0..50");
}

// The expected indices show several rules. Case is ignored, as "a" and "A" both give 63. A "-num"
// suffix picks the keypad key, so "/" is 88 but "/-num" is 38. Aliases such as "Prnt"/"Prscr" and
// "Win"/"LWin" reach one key.
TEST(FindKeyByName, TakesOwnNamesAndUniqueLabelsIgnoringCase) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"Esc", 0},        {"F5", 5},      {"|", 16},      {"1", 21},     {"0", 30},
        {"-", 31},         {"--num", 40},  {"/", 88},      {"/-num", 38}, {"Enter", 54},
        {"Enter-num", 94}, {"\\", 74},     {"a", 63},      {"A", 63},     {"Caps", 62},
        {"caps lock", 62}, {"LShift", 78}, {"RShift", 89}, {"1-num", 91}, {"0-num", 106},
        {"Prnt", 13},      {"Prscr", 13},  {"Win", 96},    {"LWin", 96},  {"Fn", 100},
        {"App", 101},      {"RCtrl", 102}, {"Space", 98},  {"+", 61},     {"*-num", 39},
    };
    for (const auto& [name, index] : cases) {
        const KeyLookup found = FindKeyByName(name);
        EXPECT_EQ(found.keyIndex, index) << name << ": " << found.error;
    }
}

// A label shared by two keys is refused with the names that tell them apart. A key not on the
// picture is refused as unpaintable.
TEST(FindKeyByName, RefusesSharedNamesWithTheNamesThatTellThemApart) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Shift", "\"Shift\" is on more than one key; use LShift or RShift"},
        {"ctrl", "\"ctrl\" is on more than one key; use LCtrl or RCtrl"},
        {"Alt", "\"Alt\" is on more than one key; use LAlt or RAlt"},
        {"Ent", "\"Ent\" is on more than one key; use \\ or Enter-num"},
        {"Apps", "\"Apps\" is on more than one key; use Fn or App"},
        {"Media", "\"Media\" is not on the keyboard picture and cannot be painted"},
        {"Play/Pause", "\"Play/Pause\" is not on the keyboard picture and cannot be painted"},
        {"Volume UP", "\"Volume UP\" is not on the keyboard picture and cannot be painted"},
        {"", "no key is called \"\""},
    };
    for (const auto& [name, message] : cases) {
        const KeyLookup found = FindKeyByName(name);
        EXPECT_FALSE(found.keyIndex) << name;
        EXPECT_EQ(found.error, message);
    }
}

// Keys off the picture must have an empty KeyName. Every other key's name must lead FindKeyByName
// back to the same index, so no key's own name is ambiguous.
TEST(FindKeyByName, EveryKeyOnThePictureHasANameOfItsOwn) {
    for (int i = 0; i < KeyCount; ++i) {
        const std::string name = KeyName(i);
        if (!KeyLayout[static_cast<std::size_t>(i)].onPicture) {
            EXPECT_EQ(name, "") << i;
            continue;
        }
        ASSERT_FALSE(name.empty()) << i;
        EXPECT_EQ(FindKeyByName(name).keyIndex, i) << name;
    }
}

// Three assignments go in one call. The second has spaces around its dots and its "=". In
// "diy.1.==#010203" the key is expected to be "=", so the name is not cut at the first "=".
TEST(ApplySettings, PaintsOneDiyEntryOfTheNamedBlock) {
    ConfigImage image = StartImage();
    ASSERT_FALSE(
        ApplySettings(image, {"diy.3.A=#102030", " diy.3 . Fn = #A0b0C0 ", "diy.1.==#010203"}));

    ConfigImage expected = StartImage();
    // Each paint writes four bytes starting at the offset. The block index is one less than the
    // number given, so diy.3 is block 2 and diy.1 is block 0.
    const auto paint = [&expected](std::size_t block, std::size_t offset,
                                   std::array<std::uint8_t, 4> entry) {
        std::copy(entry.begin(), entry.end(), expected.diyBlocks[block].begin() + offset);
    };
    // A is at matrix offset 32, Fn at 240, = at 304; entries are 0, red, green, blue.
    paint(2, 32, {0, 0x10, 0x20, 0x30});
    paint(2, 240, {0, 0xA0, 0xB0, 0xC0});
    paint(0, 304, {0, 1, 2, 3});
    EXPECT_TRUE(image == expected);
    // Offset 32 covers bytes 32..35, so bytes 31 and 36 must still hold 0xEE. This proves exactly
    // four bytes were written.
    EXPECT_EQ(image.diyBlocks[2][31], 0xEE);
    EXPECT_EQ(image.diyBlocks[2][36], 0xEE);
}

// The state the rules read and write; everything else stays as in StartImage().
struct RuleState {
    std::uint8_t effect = 2;
    std::uint8_t select = 3;
    std::uint8_t gameMode = 0;
    std::uint8_t winLock = 0;
};

struct RuleCase {
    RuleState start;
    std::vector<std::string> assignments;
    std::optional<RuleState> result;  // empty: refused
};

TEST(ApplySettings, KeepsThePanelRulesInAnyOrder) {
    // Static with selection 8 falls back to 1 unless a slot is given, in either order; choosing 8
    // under Static is refused. Wave (3), Spectrum (8) and Raindrop (10) force 8, and choosing
    // another slot is refused. Breathing and DIY2 (52) keep 8. Turning game mode on from off also
    // turns Win Lock on, while turning it off clears both. An explicit winLock=off wins in either
    // order. winLock=on is refused unless game mode ends up on.
    const std::vector<RuleCase> cases = {
        // Static never runs multicoloured: a multicolour selection falls back to slot 1.
        {{.select = 8}, {"lightEffect=Static"}, RuleState{.effect = 1, .select = 1}},
        {{.select = 4}, {"lightEffect=1"}, RuleState{.effect = 1, .select = 4}},
        {{.select = 8},
         {"lightEffect=Static", "lightColourSelect=5"},
         RuleState{.effect = 1, .select = 5}},
        {{.select = 8},
         {"lightColourSelect=5", "lightEffect=Static"},
         RuleState{.effect = 1, .select = 5}},
        {{.effect = 1, .select = 2}, {"lightColourSelect=8"}, std::nullopt},
        {{}, {"lightColourSelect=8", "lightEffect=Static"}, std::nullopt},
        // Wave, Spectrum and Raindrop always run multicoloured.
        {{.effect = 1, .select = 2}, {"lightEffect=Wave"}, RuleState{.effect = 3, .select = 8}},
        {{}, {"lightEffect=spectrum"}, RuleState{.effect = 8, .select = 8}},
        {{}, {"lightEffect=10"}, RuleState{.effect = 10, .select = 8}},
        {{}, {"lightColourSelect=8", "lightEffect=Raindrop"}, RuleState{.effect = 10, .select = 8}},
        {{.effect = 3, .select = 8}, {"lightColourSelect=3"}, std::nullopt},
        {{}, {"lightColourSelect=3", "lightEffect=Wave"}, std::nullopt},
        {{.effect = 3, .select = 8},
         {"lightEffect=Breathing"},
         RuleState{.effect = 2, .select = 8}},
        {{.effect = 3, .select = 8},
         {"lightEffect=Breathing", "lightColourSelect=3"},
         RuleState{.effect = 2, .select = 3}},
        {{.effect = 3, .select = 8}, {"lightEffect=DIY2"}, RuleState{.effect = 52, .select = 8}},
        {{.effect = 51}, {"lightColourSelect=8"}, RuleState{.effect = 51, .select = 8}},
        // Game mode carries Win Lock along; Win Lock alone needs game mode.
        {{}, {"gameMode=1"}, RuleState{.gameMode = 1, .winLock = 1}},
        {{.gameMode = 1}, {"gameMode=on"}, RuleState{.gameMode = 1, .winLock = 0}},
        {{.gameMode = 1, .winLock = 1}, {"gameMode=off"}, RuleState{}},
        {{}, {"gameMode=on", "winLock=off"}, RuleState{.gameMode = 1}},
        {{}, {"winLock=off", "gameMode=on"}, RuleState{.gameMode = 1}},
        {{.gameMode = 1}, {"winLock=on"}, RuleState{.gameMode = 1, .winLock = 1}},
        {{}, {"winLock=1"}, std::nullopt},
        {{}, {"winLock=1", "gameMode=1"}, RuleState{.gameMode = 1, .winLock = 1}},
        {{.gameMode = 1, .winLock = 1}, {"winLock=1", "gameMode=0"}, std::nullopt},
        {{.winLock = 1}, {"winLock=0"}, RuleState{}},
    };
    // The full StartImage is the base, so a rule that touched any other field would fail the
    // compare.
    const auto imageOf = [](const RuleState& state) {
        ConfigImage image = StartImage();
        image.lightEffect = state.effect;
        image.lightColourSelect = state.select;
        image.gameMode = state.gameMode;
        image.winLock = state.winLock;
        return image;
    };
    for (const auto& c : cases) {
        // Whether a rule holds depends on the keyboard's settings, which the check made before
        // they are read cannot know.
        EXPECT_FALSE(CheckSettings(c.assignments)) << Joined(c.assignments);
        ConfigImage image = imageOf(c.start);
        const auto error = ApplySettings(image, c.assignments);
        // The direction, the enable mask and all else stay as they were.
        EXPECT_TRUE(image == imageOf(c.result.value_or(c.start))) << Joined(c.assignments);
        EXPECT_EQ(error.has_value(), !c.result.has_value()) << Joined(c.assignments);
    }
    ConfigImage image = imageOf({.effect = 1});
    EXPECT_EQ(ApplySettings(image, {"lightColourSelect=8"})->message,
              "lightColourSelect=8: Static has no multicolour; choose a colour slot 1..7");
    image = imageOf({.effect = 3, .select = 8});
    EXPECT_EQ(ApplySettings(image, {"lightColourSelect=2"})->message,
              "lightColourSelect=2: Wave is always multicolour (8)");
    image = imageOf({});
    // reportRate=2 is valid, but the message names only winLock=on, the assignment that broke the
    // rule.
    EXPECT_EQ(ApplySettings(image, {"reportRate=2", "winLock=on"})->message,
              "winLock=on: Win Lock can only be turned on in game mode");
}

}  // namespace
}  // namespace zentrik::cli
