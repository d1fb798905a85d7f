// The real, unmodified zentrikctl with the hidapi test double preloaded: no option selects a
// simulation, so every transfer goes through the hidapi device layer.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/Files.h"
#include "support/TempFolder.h"

// The process environment, read to build the child's environment.
extern char** environ;

namespace zentrik {
namespace {

// An ASan program refuses to start unless the sanitizer's runtime comes first in the library
// list, so in a sanitizer build it is named ahead of the double.
std::string PreloadList() {
    // Each map line that has a path has it from its first '/'; the first path containing
    // /libasan.so is put before the double, joined with ':' as LD_PRELOAD lists libraries.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const auto start = line.find('/');
        if (start != std::string::npos && line.find("/libasan.so", start) != std::string::npos) {
            return line.substr(start) + ":" + ZENTRIK_HIDAPI_DOUBLE;
        }
    }
    return ZENTRIK_HIDAPI_DOUBLE;
}

struct Outcome {
    // Stays -1 when the spawn fails or the child does not exit normally.
    int status = -1;
    std::string out;
    std::string err;
};

class ZentrikctlWithDouble : public ::testing::Test {
  protected:
    Outcome Zentrikctl(const std::vector<std::string>& arguments,
                       const std::map<std::string, std::string>& knobs) {
        std::map<std::string, std::string> environment;
        // The parent's environment is copied except for variables starting with
        // ZENTRIK_HIDAPI_DOUBLE_, so only the knobs passed in reach the child.
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            const auto equals = text.find('=');
            if (text.rfind("ZENTRIK_HIDAPI_DOUBLE_", 0) != 0 && equals != std::string::npos) {
                environment[text.substr(0, equals)] = text.substr(equals + 1);
            }
        }
        environment["LD_PRELOAD"] = PreloadList();
        environment["XDG_RUNTIME_DIR"] = folder.path().string();  // no window to hand over to
        // The double's file is the same path for every run in one test, so a show after a set
        // reads what the set stored.
        environment["ZENTRIK_HIDAPI_DOUBLE_FILE"] = (folder / "keyboard.bin").string();
        for (const auto& [name, value] : knobs) {
            environment["ZENTRIK_HIDAPI_DOUBLE_" + name] = value;
        }
        // std::map hands the variables over sorted by name; texts owns the strings and envp points
        // into them, so texts must stay alive until the spawn.
        std::vector<std::string> texts;
        for (const auto& [name, value] : environment) {
            texts.push_back(name + "=" + value);
        }
        std::vector<char*> envp;
        for (auto& text : texts) {
            envp.push_back(text.data());
        }
        envp.push_back(nullptr);

        // --data-dir keeps the program's own data inside the temporary folder.
        std::vector<std::string> words = {std::string(ZENTRIK_BIN_DIR) + "/zentrikctl",
                                          "--data-dir", (folder / "data").string()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);

        const auto outFile = (folder / "out.txt").string();
        const auto errFile = (folder / "err.txt").string();
        // The child's stdout and stderr go to files that are truncated on each run and read back
        // after the child exits.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        pid_t child = 0;
        Outcome run;
        if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
            int status = 0;
            ::waitpid(child, &status, 0);
            // A child killed by a signal reports -1, like a failed spawn.
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        const auto out = testing::ReadAll(folder / "out.txt");
        const auto err = testing::ReadAll(folder / "err.txt");
        run.out.assign(out.begin(), out.end());
        run.err.assign(err.begin(), err.end());
        return run;
    }

    void SetUp() override { std::filesystem::create_directories(folder / "data"); }

    testing::TempFolder folder;
};

TEST_F(ZentrikctlWithDouble, ReadsAtStartAndSavesWithAcknowledgements) {
    // Each scenario writes a report rate and a brightness in one run and reads them back with show
    // in another, so the values must have reached the double's file.
    const std::vector<std::pair<const char*, std::map<std::string, std::string>>> scenarios = {
        {"hidraw as it answers", {}},
        {"every second event read interrupted", {{"EINTR_EVERY", "2"}}},
        {"feature replies one byte short", {{"SHORT_REPLY", "1"}}},
        {"two keyboards attached", {{"SECOND_KEYBOARD", "1"}}},
    };
    int brightness = 12;
    int reportRate = 0;  // the keyboard acknowledges a report rate write; the Save waits for it
    for (const auto& [name, knobs] : scenarios) {
        SCOPED_TRACE(name);
        const auto set = Zentrikctl({"set", "reportRate=" + std::to_string(reportRate),
                                     "lightBrightness=" + std::to_string(brightness)},
                                    knobs);
        ASSERT_EQ(set.status, 0) << set.err;
        EXPECT_EQ(set.err, "");
        const auto show = Zentrikctl({"show", "--json"}, knobs);
        ASSERT_EQ(show.status, 0) << show.err;
        const auto json = nlohmann::json::parse(show.out, nullptr, false);
        ASSERT_FALSE(json.is_discarded()) << show.out;
        EXPECT_EQ(json["reportRate"], reportRate);
        EXPECT_EQ(json["lightBrightness"], brightness);
        EXPECT_EQ(json["firmware"]["minor"], 12);
        ++brightness;
        // Over the four scenarios the report rate runs 0 to 3 and the brightness 12 to 15.
        reportRate = (reportRate + 1) % 4;
    }
}

TEST_F(ZentrikctlWithDouble, LosingTheKeyboardMidwayFails) {
    // The 40th transfer fails; the run must exit with status 1 and say so on stderr, with no
    // device log line unless logging was asked for.
    const auto set = Zentrikctl({"set", "lightBrightness=7"}, {{"UNPLUG_AT", "40"}});
    EXPECT_EQ(set.status, 1) << set.out << set.err;
    EXPECT_FALSE(set.err.empty());
    EXPECT_EQ(set.err.find("zentrik.device"), std::string::npos) << "the device log is quiet";

    // Asked for, the device log says which transfer failed, in hidapi's words.
    ::setenv("ZENTRIK_LOG", "zentrik.device", 1);
    // The setenv above changes this process's environment, which Zentrikctl copies into the child;
    // the unsetenv after it keeps the setting from later runs.
    const auto logged = Zentrikctl({"set", "lightBrightness=7"}, {{"UNPLUG_AT", "40"}});
    ::unsetenv("ZENTRIK_LOG");
    EXPECT_EQ(logged.status, 1);
    EXPECT_NE(logged.err.find("zentrik.device: "), std::string::npos) << logged.err;
    // "Input/output error" is the system's text for EIO.
    EXPECT_NE(logged.err.find(" failed: Input/output error"), std::string::npos) << logged.err;
}

}  // namespace
}  // namespace zentrik
