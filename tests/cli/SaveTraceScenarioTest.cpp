// Golden traces: every tests/data/scenarios/*.trace holds a command (its "$ " line) and the
// transfers and pauses its Save sends to a simulated keyboard, line by line. The keyboard is made
// by a first `show`; the command then runs with --trace, and what follows the start-up read (the
// last reply read from the keyboard) is compared. The keyboard's event lines ("< E") come from
// the reader thread and may fall anywhere, so they are left out; the pauses ("~ ms") are the
// protocol's fixed ones and stay.
//
// To refresh the files after an intended change of what a Save sends, run this test with
// ZENTRIK_UPDATE_SCENARIOS=1 in the environment: each file is rewritten (its "#" and "$" lines
// kept) instead of compared, and the test is reported as skipped.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Cli.h"
#include "support/TempFolder.h"

namespace zentrik::cli {
namespace {

const std::filesystem::path ScenarioFolder = std::filesystem::path(ZENTRIK_TEST_DATA) / "scenarios";

struct Scenario {
    std::vector<std::string> header;  // the "#" and "$" lines, as they stand
    std::vector<std::string> arguments;
    std::vector<std::string> expected;
};

Scenario Load(const std::filesystem::path& file) {
    Scenario scenario;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("#")) {
            scenario.header.push_back(line);
        } else if (line.starts_with("$ ")) {
            scenario.header.push_back(line);
            std::istringstream words(line.substr(2));
            for (std::string word; words >> word;) {
                scenario.arguments.push_back(word);
            }
        } else if (!line.empty()) {
            scenario.expected.push_back(line);
        }
    }
    return scenario;
}

// The trace lines of the Save: those after the last reply read from the keyboard, without the
// keyboard's events.
std::vector<std::string> SavePart(const std::string& err) {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        const bool trace =
            line.starts_with("> ") || line.starts_with("< ") || line.starts_with("~ ");
        if (trace && !line.starts_with("< E")) {
            lines.push_back(line);
        }
    }
    const auto lastReply = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& l) {
        return l.starts_with("< F") || l.starts_with("< P");
    });
    return {lastReply.base(), lines.end()};
}

int RunCommand(const std::vector<std::string>& args, std::string& err) {
    std::ostringstream out, errors;
    const int status = RunCli(args, out, errors);
    err = errors.str();
    return status;
}

TEST(SaveTraceScenario, EachScenarioSendsItsGoldenTrace) {
    const char* update = std::getenv("ZENTRIK_UPDATE_SCENARIOS");
    const bool rewrite = update != nullptr && std::string_view(update) == "1";
    int scenarios = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ScenarioFolder)) {
        if (entry.path().extension() != ".trace") {
            continue;
        }
        ++scenarios;
        SCOPED_TRACE(entry.path().filename().string());
        const Scenario scenario = Load(entry.path());
        ASSERT_FALSE(scenario.arguments.empty()) << "no \"$ \" line";

        testing::TempFolder folder;
        const std::vector<std::string> where = {"--simulate=" + (folder / "keyboard.sim").string(),
                                                "--data-dir", folder.path().string()};
        std::string err;
        std::vector<std::string> show = where;
        show.push_back("show");
        ASSERT_EQ(RunCommand(show, err), Success) << err;
        std::vector<std::string> command = where;
        command.push_back("--trace");
        command.insert(command.end(), scenario.arguments.begin(), scenario.arguments.end());
        ASSERT_EQ(RunCommand(command, err), Success) << err;
        const std::vector<std::string> actual = SavePart(err);

        if (rewrite) {
            std::ofstream out(entry.path(), std::ios::trunc);
            for (const auto& line : scenario.header) {
                out << line << '\n';
            }
            for (const auto& line : actual) {
                out << line << '\n';
            }
            continue;
        }
        const auto differ = std::mismatch(actual.begin(), actual.end(), scenario.expected.begin(),
                                          scenario.expected.end());
        if (differ.first != actual.end() || differ.second != scenario.expected.end()) {
            const auto line = differ.first - actual.begin();
            ADD_FAILURE() << "the Save's trace differs at its line " << line + 1 << "\n  expected: "
                          << (differ.second != scenario.expected.end() ? *differ.second
                                                                       : "(the end)")
                          << "\n  actual:   "
                          << (differ.first != actual.end() ? *differ.first : "(the end)");
        }
    }
    EXPECT_GT(scenarios, 0) << "no scenario in " << ScenarioFolder;
    if (rewrite) {
        GTEST_SKIP() << "scenario files rewritten";
    }
}

}  // namespace
}  // namespace zentrik::cli
