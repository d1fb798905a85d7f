/*
 * Drives the zentrikctl command line end to end against a simulated keyboard. Most tests call
 * RunCli in this process through CliTest::Run, which puts --data-dir with the fixture's temporary
 * folder first and captures standard output and error separately; one test starts the installed
 * binary through RunProgram, which merges both streams. Passing --simulate=FILE keeps the
 * simulated keyboard in a file, so the runs within one test see what earlier runs changed, while a
 * bare --simulate starts from the factory settings. Tests check exit codes, the JSON from show
 * --json, the --trace transfer lines and the bytes of files left on disk.
 */
#include "Cli.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/Files.h"
#include "support/TempFolder.h"

namespace zentrik::cli {
namespace {

// What one run of the command line gives back: its exit status and all it wrote to standard output
// and standard error. RunProgram leaves err empty, because the child's error stream goes into out.
struct Result {
    int status;
    std::string out;
    std::string err;
};

class CliTest : public ::testing::Test {
  protected:
    // Takes args by value so the data-dir option can go in front without changing the caller's
    // list. The folder is the fixture's own, so every run in one test shares it and finds
    // keymap.bin and any profiles that earlier runs left there.
    Result Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", folder.path().string()});
        std::ostringstream out, err;
        const int status = RunCli(args, out, err);
        return {status, out.str(), err.str()};
    }

    // Made fresh for each test and shared by all of its runs; the simulation files and the
    // Configure folder used below live inside it.
    testing::TempFolder folder;
};

TEST_F(CliTest, ShowPrintsTheFactoryKeyboardAndKeepsKeymapBin) {
    const auto result = Run({"--simulate", "show", "--json"});
    ASSERT_EQ(result.status, Success) << result.err;
    const auto json = nlohmann::json::parse(result.out);
    EXPECT_EQ(json["reportRate"], 1);
    EXPECT_EQ(json["responseTime"], 5);
    EXPECT_EQ(json["lightEffect"], 3);
    EXPECT_EQ(json["lightSpeed"], 5);
    EXPECT_EQ(json["lightBrightness"], 50);
    EXPECT_EQ(json["lightColours"][0], nlohmann::json::array({255, 0, 0}));
    EXPECT_EQ(json["winLock"], 0);
    // 36 hex digits, all f: every bit of the eighteen-byte mask is set.
    EXPECT_EQ(json["keyEnableMask"], std::string(36, 'f'));
    EXPECT_EQ(json["firmware"]["minor"], 12);
    // Esc's entry (index 105) holds usage 0x29.
    EXPECT_EQ(json["keyMap"].get<std::string>().substr(105 * 8, 8), "00002900");
    // After the read, keymap.bin holds this many bytes; the Zeros profile case further down writes
    // a file of the same length.
    EXPECT_EQ(testing::ReadAll(folder / "keymap.bin").size(), 206920u);

    const auto text = Run({"--simulate", "show"});
    ASSERT_EQ(text.status, Success);
    // Without --json the same keyboard is printed as text, with the effect number followed by its
    // name.
    EXPECT_NE(text.out.find("Light effect    3 (Wave)"), std::string::npos) << text.out;
}

TEST_F(CliTest, TraceShowsEveryTransferOnStandardError) {
    const auto result = Run({"--simulate", "--trace", "show"});
    ASSERT_EQ(result.status, Success);
    // The reader thread's event lines may fall anywhere after the write they answer; the
    // configuration side's own lines keep their order.
    std::istringstream lines(result.err);
    // Every line on standard error except the reader thread's event lines, kept in the order they
    // were written.
    std::vector<std::string> transfers;
    int events = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("< E")) {
            ++events;
        } else {
            transfers.push_back(line);
        }
    }
    // Guards the fixed indices 0 to 4 used below.
    ASSERT_GE(transfers.size(), 5u);
    // The keyboard's game mode is asked first, so that the read can leave it as it was.
    EXPECT_EQ(transfers[0], "> F 00 89 00 00 00 00 00 00 76");
    EXPECT_EQ(transfers[1], "~ 5");
    EXPECT_EQ(transfers[3], "> F 00 09 01 00 00 00 00 00 F5");
    EXPECT_EQ(transfers[4], "~ 20");
    // Game mode off again before the read-finished handling's two reads.
    EXPECT_EQ(transfers[transfers.size() - 9], "> F 00 09 00 00 00 00 00 00 F6");
    EXPECT_EQ(events, 2);  // the acknowledgements of game mode on and off
    EXPECT_NE(result.err.find("< P 00 "), std::string::npos);
}

TEST_F(CliTest, SimulationFileKeepsTheKeyboardAndADamagedOneIsLeftAlone) {
    const auto file = folder / "keyboard.sim";
    ASSERT_EQ(Run({"--simulate=" + file.string(), "show"}).status, Success);
    EXPECT_TRUE(std::filesystem::exists(file));
    ASSERT_EQ(Run({"--simulate=" + file.string(), "show"}).status, Success);

    // Nine bytes of text that no run could have written. show must fail with DeviceError and say
    // that the file is left as it is, and the file must still hold these exact bytes.
    const std::vector<std::uint8_t> damaged = {'n', 'o', 't', ' ', 'a', ' ', 'k', 'e', 'y'};
    testing::WriteAll(file, damaged);
    const auto result = Run({"--simulate=" + file.string(), "show"});
    EXPECT_EQ(result.status, DeviceError);
    EXPECT_NE(result.err.find("left as it is"), std::string::npos) << result.err;
    EXPECT_EQ(testing::ReadAll(file), damaged);
}

// Runs the installed program in a process of its own, as a user would.
Result RunProgram(const std::string& arguments) {
    // The command goes through the shell, so it splits the arguments at spaces; the test that
    // calls this relies on that.
    const std::string command = std::string(ZENTRIK_BIN_DIR) + "/zentrikctl " + arguments;
    Result result{0, {}, {}};
    // 2>&1 folds standard error into the same pipe, so messages and trace lines land in out, mixed
    // in the order the program wrote them.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    char buffer[4096];
    // Reads up to 4095 bytes at a time until end of file; if popen failed, the loop is skipped.
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        result.out += buffer;
    }
    const int status = pipe != nullptr ? pclose(pipe) : -1;
    // pclose returns a wait status. Only a normal exit yields its exit code; a signal, or the -1
    // from a failed popen, becomes -1, which never equals Success.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST_F(CliTest, SetIsSavedToTheKeyboardAndSeenByTheNextRun) {
    // Both runs share one simulation file and data folder, so show reads what set wrote.
    const std::string base =
        "--simulate=" + (folder / "kb.sim").string() + " --data-dir " + folder.path().string();
    const auto set = RunProgram(base +
                                " set lightEffect=Breathing lightBrightness=20 "
                                "lightColours.6=#FFFFFF diy.2.Esc=#010203");
    ASSERT_EQ(set.status, Success) << set.out;
    const auto show = RunProgram(base + " show --json");
    ASSERT_EQ(show.status, Success) << show.out;
    const auto json = nlohmann::json::parse(show.out);
    EXPECT_EQ(json["lightEffect"], 2);
    EXPECT_EQ(json["lightBrightness"], 20);
    EXPECT_EQ(json["lightColours"][6], nlohmann::json::array({255, 255, 255}));

    // Only the changed group goes out: the colours, between the announcement and the light mode.
    const auto traced = RunProgram(base + " --trace set lightColours.0=#000001");
    ASSERT_EQ(traced.status, Success) << traced.out;
    // Keeps everything after the last '> F 00 81' line, so only requests sent after the program's
    // final read of that kind are counted.
    const auto written = traced.out.substr(traced.out.rfind("> F 00 81"));  // the last read
    std::vector<std::string> requests;
    std::istringstream lines(written);
    for (std::string line; std::getline(lines, line);) {
        // In '> F 00 XX YY', column 7 is the first hex digit of XX. Writes whose second byte
        // starts with 8 are skipped, and two bytes are kept, for example '08 01'.
        if (line.starts_with("> F") && line.substr(7, 1) != "8") {
            requests.push_back(line.substr(7, 5));
        }
    }
    // Expects nine requests: '08 01', then seven identical '14 00' (one per pass of the loop),
    // then '08 02'.
    std::vector<std::string> expected = {"08 01"};
    for (int slot = 0; slot < 7; ++slot) {
        expected.push_back("14 00");
    }
    expected.push_back("08 02");
    EXPECT_EQ(requests, expected);
}

TEST_F(CliTest, RefusedSettingSendsNothing) {
    const auto file = folder / "kb.sim";
    ASSERT_EQ(Run({"--simulate=" + file.string(), "show"}).status, Success);
    // A snapshot of the simulation file after a plain read; every refused set must leave it
    // unchanged, byte for byte.
    const auto before = testing::ReadAll(file);
    // The test above accepts diy.2.Esc, so the last case differs from an accepted one only in its
    // index.
    for (const char* assignment : {"lightBrightness=51", "colour=red", "diy.6.Esc=#000000"}) {
        const auto result = Run({"--simulate=" + file.string(), "--trace", "set", assignment});
        EXPECT_EQ(result.status, UsageError);
        // --trace is on, so the lack of any '> F' line shows that the refusal came before anything
        // was written to the keyboard.
        EXPECT_EQ(result.err.find("> F"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(assignment), std::string::npos) << result.err;
    }
    EXPECT_EQ(testing::ReadAll(file), before);
}

// Once the keyboard is in game mode Win Lock can be set on its own, in a later run; it travels as
// a disabled Left Win (bit 1 of the mask) and comes back from the keyboard as Win Lock.
TEST_F(CliTest, WinLockIsTakenInGameModeAndComesBackFromTheKeyboard) {
    const auto file = "--simulate=" + (folder / "kb.sim").string();
    const auto show = [&] { return nlohmann::json::parse(Run({file, "show", "--json"}).out); };
    // gameMode and winLock are set in separate runs; winLock=on goes through only after an earlier
    // run has left the keyboard in game mode.
    ASSERT_EQ(Run({file, "set", "gameMode=on"}).status, Success);
    ASSERT_EQ(Run({file, "set", "winLock=off"}).status, Success);
    auto json = show();
    EXPECT_EQ(json["gameMode"], 1);
    EXPECT_EQ(json["winLock"], 0);
    EXPECT_EQ(json["keyEnableMask"], std::string(36, 'f'));

    const auto set = Run({file, "set", "winLock=on"});
    ASSERT_EQ(set.status, Success) << set.err;
    json = show();
    EXPECT_EQ(json["gameMode"], 1);
    EXPECT_EQ(json["winLock"], 1);
    // 0xfd is 0xff with bit 1 cleared, which is the disabled Left Win in the first byte of the
    // mask.
    EXPECT_EQ(json["keyEnableMask"].get<std::string>().substr(0, 2), "fd");

    // Asking for game mode off and Win Lock on in one run is refused, even though earlier runs
    // left the keyboard in game mode.
    const auto refused = Run({file, "set", "gameMode=off", "winLock=on"});
    EXPECT_EQ(refused.status, UsageError);
    EXPECT_NE(refused.err.find("winLock=on: Win Lock can only be turned on in game mode"),
              std::string::npos)
        << refused.err;
}

TEST_F(CliTest, ResetBringsBackTheFactorySettings) {
    const auto file = "--simulate=" + (folder / "kb.sim").string();
    // Moves two settings away from their factory values (lightEffect 3 and reportRate 1, as the
    // first test shows), so the reset has something to undo.
    ASSERT_EQ(Run({file, "set", "lightEffect=Static", "reportRate=3"}).status, Success);
    const auto reset = Run({file, "reset"});
    ASSERT_EQ(reset.status, Success) << reset.err;
    const auto json = nlohmann::json::parse(Run({file, "show", "--json"}).out);
    EXPECT_EQ(json["lightEffect"], 3);
    EXPECT_EQ(json["reportRate"], 1);
}

TEST_F(CliTest, BadUsageAndAbsentKeyboard) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Without --simulate the program looks for a real keyboard, and finding none gives
    // DeviceError, not a usage error. An empty --simulate= value and an extra word after info are
    // both usage errors.
    const std::vector<Case> cases = {
        {{}, UsageError},
        {{"--simulate", "frobnicate"}, UsageError},
        {{"--simulate", "show", "--yaml"}, UsageError},
        {{"--simulate=", "show"}, UsageError},
        {{"--bogus", "show"}, UsageError},
        {{"--simulate", "info", "extra"}, UsageError},
        {{"--simulate", "set"}, UsageError},
        {{"show"}, DeviceError},
    };
    // Every failure must write only to standard error and leave standard output empty.
    for (const auto& test : cases) {
        const auto result = Run(test.args);
        EXPECT_EQ(result.status, test.status) << ::testing::PrintToString(test.args);
        EXPECT_TRUE(result.out.empty());
        EXPECT_FALSE(result.err.empty());
    }
}

// Help and version win over everything else on the line and need no keyboard; --language takes
// only en or zh.
TEST_F(CliTest, HelpVersionAndLanguageOptions) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;  // the start of standard output
    };
    // The first five cases show that -h and -V are honoured even next to an unknown option, an
    // unknown command or a bad --language value. When both appear, as in '-V --help', the version
    // is printed.
    const std::vector<Case> cases = {
        {{"--help"}, Success, "usage: zentrikctl"},
        {{"-h", "--bogus"}, Success, "usage: zentrikctl"},
        {{"frobnicate", "--language", "fr", "-h"}, Success, "usage: zentrikctl"},
        {{"show", "--version"}, Success, "zentrikctl " ZENTRIK_VERSION "\n"},
        {{"-V", "--help"}, Success, "zentrikctl " ZENTRIK_VERSION "\n"},
        {{"--simulate", "--language", "fr", "show"}, UsageError, ""},
        {{"--simulate", "--language=", "show"}, UsageError, ""},
        {{"--simulate", "show", "--language"}, UsageError, ""},
        {{"--simulate", "--language", "zh", "info"}, Success, ""},
        {{"--simulate", "info", "--language=en"}, Success, ""},
    };
    for (const auto& test : cases) {
        const auto result = Run(test.args);
        EXPECT_EQ(result.status, test.status) << ::testing::PrintToString(test.args);
        EXPECT_TRUE(result.out.starts_with(test.out)) << result.out;
        // Standard error is written exactly when the run is a usage error, so help and version
        // print nothing there.
        EXPECT_EQ(result.status == UsageError, !result.err.empty()) << result.err;
    }
    // The usage text is printed whole: it lists every command.
    const auto help = Run({"--help"}).out;
    for (const char* command : {"info", "show", "set", "map", "macro", "profile", "apply", "reset",
                                "backup", "listen", "doctor", "--language"}) {
        EXPECT_NE(help.find(command), std::string::npos) << command;
    }
    // ZENTRIK_VERSION must be a string literal, because it is joined with the text around it at
    // compile time.
    EXPECT_NE(Run({"--simulate", "info"}).out.find("Version           " ZENTRIK_VERSION "\n"),
              std::string::npos);
}

// A profile that would leave the keyboard without keys is refused, and nothing reaches the
// keyboard; a good one still loads.
TEST_F(CliTest, ProfileLoadRefusesAProfileWithoutKeys) {
    const auto keyboard = folder / "kb.sim";
    const auto sim = "--simulate=" + keyboard.string();
    // Work is saved while A plays B, and then A is set back to default, so loading Work later must
    // change the key map.
    ASSERT_EQ(Run({sim, "map", "A", "single", "B"}).status, Success);
    ASSERT_EQ(Run({sim, "profile", "save", "Work"}).status, Success);
    ASSERT_EQ(Run({sim, "map", "A", "default"}).status, Success);
    const auto keyMap = [&] {
        return nlohmann::json::parse(Run({sim, "show", "--json"}).out)["keyMap"];
    };
    const auto keyMapBefore = keyMap();
    const auto keyboardBefore = testing::ReadAll(keyboard);

    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::string why;
    };
    // Each file takes the profile's name inside the data folder's Configure folder, which is where
    // load finds a profile by its name.
    const Case cases[] = {
        {"Zeros", std::vector<std::uint8_t>(206920, 0), "its key map is empty"},
        {"Short", std::vector<std::uint8_t>(5000, 0x42), "it is shorter than a configuration"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder / "Configure" / (c.name + ".bin");
        testing::WriteAll(file, c.bytes);
        const auto refused = Run({sim, "profile", "load", c.name});
        EXPECT_EQ(refused.status, DeviceError);
        EXPECT_NE(
            refused.err.find("zentrikctl: " + file.string() + " is not a usable profile: " + c.why),
            std::string::npos)
            << refused.err;
        // A refused load must leave three things untouched: the simulation file, the key map that
        // show prints, and the profile file itself.
        EXPECT_EQ(testing::ReadAll(keyboard), keyboardBefore);
        EXPECT_EQ(keyMap(), keyMapBefore);
        EXPECT_EQ(testing::ReadAll(file), c.bytes);
    }

    const auto loaded = Run({sim, "profile", "load", "Work"});
    ASSERT_EQ(loaded.status, Success) << loaded.err;
    EXPECT_NE(keyMap(), keyMapBefore);
}

}  // namespace
}  // namespace zentrik::cli
