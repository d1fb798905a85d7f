// zentrikctl apply: show --json's document taken back, whole or in part, all or nothing; and
// profiles saved to and loaded from a path anywhere.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Cli.h"
#include "keyboard/KeyLayout.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace zentrik::cli {
namespace {

using Json = nlohmann::json;

// Exit status and both output streams of one RunCli call.
struct Result {
    int status;
    std::string out, err;
};

// One keyboard with its data folder.
class Keyboard {
  public:
    // `input` stands in for standard input.
    Result Run(std::vector<std::string> args, const std::string& input = {}) {
        // The simulation file and data folder go before the caller's arguments, so every run reads
        // and writes only this test's temporary folder.
        args.insert(args.begin(), {"--simulate=" + (folder / "kb.sim").string(), "--data-dir",
                                   folder.path().string()});
        std::istringstream in(input);
        // std::cin reads the input string for this call, so "apply -" takes its document from it.
        auto* const standardInput = std::cin.rdbuf(in.rdbuf());
        std::ostringstream out, err;
        const int status = RunCli(args, out, err);
        // The old buffer is put back before `in` is destroyed, so later reads of std::cin use the
        // real standard input again.
        std::cin.rdbuf(standardInput);
        return {status, out.str(), err.str()};
    }
    // Parses show --json's standard output; error text is ignored, so a failed show fails at the
    // parse.
    Json Show() { return Json::parse(Run({"show", "--json"}).out); }
    // What was sent to the keyboard, in order; the keyboard's own answers left out.
    std::vector<std::string> Sent(std::vector<std::string> args, const std::string& input = {}) {
        // --trace puts the traffic on standard error; lines starting with "> " count as sent,
        // every other line is dropped.
        args.insert(args.begin(), "--trace");
        std::istringstream lines(Run(args, input).err);
        std::vector<std::string> sent;
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("> ")) {
                sent.push_back(line);
            }
        }
        return sent;
    }
    // The raw bytes of the simulated keyboard and the two data files, so a test can check that a
    // run left all three unchanged.
    std::vector<std::vector<std::uint8_t>> Files() {
        std::vector<std::vector<std::uint8_t>> files;
        for (const char* name : {"kb.sim", "keymap.bin", "MacroDefine.bin"}) {
            files.push_back(testing::ReadAll(folder / name));
        }
        return files;
    }

    testing::TempFolder folder;
};

// Sets up a key of each assignment kind, a macro, a DIY colour and game mode; each command must
// succeed, with its error text shown if it does not.
void Prepare(Keyboard& keyboard) {
    const std::vector<std::vector<std::string>> commands = {
        {"macro", "add", "Copy", "LCtrl dn, C dn, 50 ms, C up, 300 ms, LCtrl up", "--loops", "3"},
        {"map", "F1", "program", "/bin/sh"},
        {"map", "A", "combine", "LCtrl+C"},
        {"map", "B", "single", "X"},
        {"map", "B", "disable"},
        {"map", "C", "function", "Play/Pause"},
        {"map", "D", "macro", "0"},
        {"map", "E", "disable"},
        {"set", "diy.2.Esc=#00ff00", "gameMode=on", "lightEffect=Static"},
        {"show"},  // the first read in game mode settles keymap.bin's copy of the enable mask
    };
    for (const auto& command : commands) {
        const auto result = keyboard.Run(command);
        ASSERT_EQ(result.status, Success) << command[0] << ": " << result.err;
    }
}

TEST(Apply, ShowsEverythingAndTheRoundTripChangesNothing) {
    Keyboard keyboard;
    Prepare(keyboard);
    const std::string shown = keyboard.Run({"show", "--json"}).out;

    // ordered_json keeps the fields in the order show printed them, so the order itself is
    // checked; plain json would sort the names.
    const auto ordered = nlohmann::ordered_json::parse(shown);
    std::vector<std::string> fields;
    for (const auto& [name, value] : ordered.items()) {
        fields.push_back(name);
    }
    EXPECT_EQ(fields,
              (std::vector<std::string>{"reportRate", "responseTime", "lightEffect", "lightSpeed",
                                        "lightBrightness", "lightColourSelect", "lightDirection",
                                        "lightColours", "gameMode", "winLock", "keyEnableMask",
                                        "keyMap", "firmware", "diy", "keys", "macros"}));
    const Json json = Json::parse(shown);
    EXPECT_EQ(json["keys"]["F1"], Json({{"program", "/bin/sh"}}));
    EXPECT_EQ(json["keys"]["A"], Json({{"combine", "LCtrl+C"}}));
    // B keeps its X assignment while switched off, so both show; E was only disabled and shows as
    // the bare string.
    EXPECT_EQ(json["keys"]["B"], Json({{"single", "X"}, {"enabled", false}}));
    EXPECT_EQ(json["keys"]["C"], Json({{"function", "Play/Pause"}}));
    EXPECT_EQ(json["keys"]["D"], Json({{"macro", 0}}));
    EXPECT_EQ(json["keys"]["E"], "disable");
    // F was never mapped, so it shows "default".
    EXPECT_EQ(json["keys"]["F"], "default");
    EXPECT_FALSE(json["keys"].contains("LWin"));  // map cannot reassign it
    // diy index 1 holds what set wrote as diy.2, so the JSON list counts from 0 where set counts
    // from 1.
    EXPECT_EQ(json["diy"][1]["Esc"], "#00ff00");
    EXPECT_EQ(json["diy"][1]["LWin"], "#000000");
    EXPECT_EQ(json["macros"]["0"],
              Json({{"name", "Copy"},
                    {"loops", 3},
                    {"events", {"LCtrl dn", "C dn", "50 ms", "C up", "300 ms", "LCtrl up"}}}));

    // show --json | zentrikctl apply -: the keyboard gets what a read-only show sends, no more.
    const auto files = keyboard.Files();
    // A read-only show's traffic is the yardstick: applying the unchanged document must send
    // exactly the same lines.
    const auto showSends = keyboard.Sent({"show"});
    EXPECT_EQ(keyboard.Sent({"apply", "-"}, shown), showSends);
    // Applying it again reports nothing to change and leaves all three files byte for byte as
    // before.
    const auto again = keyboard.Run({"apply", "-"}, shown);
    EXPECT_EQ(again.status, Success) << again.err;
    EXPECT_EQ(again.out, "Nothing to change: the keyboard already has these settings.\n");
    EXPECT_EQ(keyboard.Files(), files);

    // Another keyboard given the same file shows exactly the same document.
    Keyboard other;
    // A fresh keyboard given the document as a file must end with a show --json identical to the
    // first keyboard's.
    const auto file = other.folder / "configuration.json";
    std::ofstream(file) << shown;
    const auto applied = other.Run({"apply", file.string()});
    ASSERT_EQ(applied.status, Success) << applied.err;
    EXPECT_EQ(applied.out, "Saved to the keyboard.\n");
    EXPECT_EQ(other.Run({"show", "--json"}).out, shown);
}

TEST(Apply, APartialDocumentChangesExactlyWhatItNames) {
    Keyboard keyboard;
    Prepare(keyboard);
    const Json before = keyboard.Show();
    const Json macro = {{"name", "Paste"}, {"loops", 2}, {"events", {"LCtrl dn", "V dn", "V up"}}};
    // The key is named in lowercase here and shows as "G" afterwards.
    const Json document = {
        {"lightBrightness", 20}, {"keys", {{"g", {{"macro", 1}}}}}, {"macros", {{"1", macro}}}};
    const auto result = keyboard.Run({"apply", "-"}, document.dump());
    ASSERT_EQ(result.status, Success) << result.err;

    Json expected = before;
    expected["lightBrightness"] = 20;
    expected["keys"]["G"] = {{"macro", 1}};
    expected["macros"]["1"] = macro;
    // Each keyMap entry spans 8 characters, so the entry for layout 67 starts at its KeyMapIndex
    // times 8, e.g. index 10 starts at character 80; only those 8 characters change, to
    // "04010100".
    const auto entry = static_cast<std::size_t>(KeyLayout[67].KeyMapIndex()) * 8;
    expected["keyMap"] = before["keyMap"].get<std::string>().replace(entry, 8, "04010100");
    EXPECT_EQ(keyboard.Show(), expected);

    // A key's entry is all of its state: "disable" is the factory assignment switched off.
    ASSERT_EQ(
        keyboard.Run({"apply", "-"}, R"({"keys": {"G": "disable", "B": {"single": "X"}}})").status,
        Success);
    const Json after = keyboard.Show();
    EXPECT_EQ(after["keys"]["G"], "disable");
    // B's entry without "enabled" switches the key back on, since an entry replaces the key's
    // whole state.
    EXPECT_EQ(after["keys"]["B"], Json({{"single", "X"}}));
}

// Refused before anything is written: one line naming what is wrong, exit 2, the keyboard and
// the files as they were, even for the parts of the document that were right.
TEST(Apply, RefusesABadDocumentAndWritesNothing) {
    Keyboard keyboard;
    Prepare(keyboard);
    const auto files = keyboard.Files();
    struct Case {
        std::string document;
        std::string error;
    };
    // Each document breaks one rule, and several also carry valid parts such as lightBrightness 10
    // that must not be written either; the errors are prefixes, so the rest of a line is not
    // pinned.
    const std::vector<Case> cases = {
        {"{\"lightBrightness\": 10,\n  oops}", "apply: malformed JSON at line 2, column 3"},
        {R"({"lightBrightness": 90})", "apply: lightBrightness: 90: brightness is 0..50"},
        {R"({"keys": {"Nokey": "default"}})", "apply: keys.Nokey: no key is called \"Nokey\""},
        {R"({"colour": 1, "keys": {}, "size": 2})", "apply: unknown fields \"colour\", \"size\";"},
        {R"({"reportRate": 2, "reportRate": 3})", "apply: \"reportRate\" is given twice"},
        {R"({"gameMode": 0, "winLock": 1})",
         "apply: winLock: 1: Win Lock can only be turned on in game mode"},
        {R"({"lightBrightness": 10, "keys": {"A": {"macro": 9}}})",
         "apply: keys.A: there is no macro 9"},
        {R"({"keys": {"A": {"single": "X", "macro": 0}}})", "apply: keys.A: a key is"},
        {R"({"macros": {"2": {"name": "M", "events": "A dn, A up"}}})",
         "apply: macros.2: there is no macro 2 to replace; a new macro is number 1"},
        {R"({"macros": {"0": {"name": "M", "events": ["A dn", "50 ms"]}}})",
         "apply: macros.0.events: a pause must come before an event"},
    };
    for (const auto& test : cases) {
        const auto result = keyboard.Run({"apply", "-"}, test.document);
        EXPECT_EQ(result.status, UsageError) << test.document;
        // Every message starts with the program name before the apply error.
        EXPECT_TRUE(result.err.starts_with("zentrikctl: " + test.error)) << result.err;
        // Exactly one newline: the error is a single line.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
        // The files are compared after every case, so a partial write by any one document is
        // caught.
        EXPECT_EQ(keyboard.Files(), files) << test.document;
    }
    // A file that cannot be found is a usage error too, and the message names the path given.
    const auto missing = (keyboard.folder / "missing.json").string();
    const auto result = keyboard.Run({"apply", missing});
    EXPECT_EQ(result.status, UsageError);
    EXPECT_NE(result.err.find(missing), std::string::npos) << result.err;
}

// A name with a '/' is a profile file anywhere, not one of the profile folder's.
TEST(Apply, ProfilesSaveToAndLoadFromAPath) {
    Keyboard keyboard;
    testing::TempFolder elsewhere;
    const auto file = (elsewhere / "work.bin").string();
    ASSERT_EQ(keyboard.Run({"map", "A", "single", "B"}).status, Success);
    const auto saved = keyboard.Run({"profile", "save", file});
    ASSERT_EQ(saved.status, Success) << saved.err;
    // Only the length of the saved file is checked.
    EXPECT_EQ(testing::ReadAll(file).size(), 206920u);
    // A save to a path does not add it to the profile folder's list.
    EXPECT_EQ(keyboard.Run({"profile", "list"}).out, "");
    // Only a profile's file is replaced by a save.
    std::ofstream(elsewhere / "notes.txt") << "keep";
    // Saving over a file that is not a profile is refused, and its four bytes stay.
    EXPECT_EQ(keyboard.Run({"profile", "save", (elsewhere / "notes.txt").string()}).status,
              UsageError);
    EXPECT_EQ(testing::ReadAll(elsewhere / "notes.txt").size(), 4u);

    // A is reset first, so the load has to bring back single B.
    ASSERT_EQ(keyboard.Run({"map", "A", "default"}).status, Success);
    const auto loaded = keyboard.Run({"profile", "load", file});
    ASSERT_EQ(loaded.status, Success) << loaded.err;
    EXPECT_EQ(keyboard.Show()["keys"]["A"], Json({{"single", "B"}}));

    // Loading a file that does not exist is a usage error, while saving into a folder that does
    // not exist is a device error.
    EXPECT_EQ(keyboard.Run({"profile", "load", (elsewhere / "gone.bin").string()}).status,
              UsageError);
    EXPECT_EQ(keyboard.Run({"profile", "save", (elsewhere / "no/such/folder.bin").string()}).status,
              DeviceError);
}

}  // namespace
}  // namespace zentrik::cli
