// The core's folders form layers: a file includes the standard library, its own folder and the
// folders below its own, nothing else. The order is the one a reader follows through the core:
// basic types and the drawing interface, the controls drawn with it, the keyboard's own tables,
// the configuration and its files, the application's services, the link to the keyboard, macros,
// key assignment, and the four windows' models last.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace zentrik {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 9> CoreLayers = {
    "base", "controls", "keyboard", "config", "app", "link", "macro", "keymap", "windows",
};

// The C++ standard library's headers, each followed by a space.
constexpr std::string_view StandardHeaders =
    "algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv "
    "cfloat charconv chrono cinttypes climits clocale cmath compare complex concepts "
    "condition_variable coroutine csetjmp csignal cstdarg cstddef cstdint cstdio "
    "cstdlib cstring ctime cuchar cwchar cwctype deque exception execution expected "
    "filesystem format forward_list fstream functional future initializer_list "
    "iomanip ios iosfwd iostream istream iterator latch limits list locale map "
    "memory memory_resource mutex new numbers numeric optional ostream queue random "
    "ranges ratio regex scoped_allocator semaphore set shared_mutex source_location "
    "span sstream stack stdexcept stop_token streambuf string string_view syncstream "
    "system_error thread tuple type_traits typeindex typeinfo unordered_map "
    "unordered_set utility valarray variant vector version cstdbool ";

std::optional<std::size_t> LayerOf(std::string_view folder) {
    const auto found = std::find(CoreLayers.begin(), CoreLayers.end(), folder);
    if (found == CoreLayers.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - CoreLayers.begin());
}

// Why `line` may not stand in a file of `folder`, or empty when it may.
std::string IncludeProblem(std::string_view folder, const std::string& line) {
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::smatch match;
    if (!std::regex_search(line, match, include)) {
        return {};
    }
    const std::string name = match[2];
    if (match[1] == "<") {
        const bool standard =
            (" " + std::string(StandardHeaders)).find(" " + name + " ") != std::string::npos;
        return standard ? std::string{} : "<" + name + "> is not from the standard library";
    }
    const std::size_t slash = name.find('/');
    if (slash == std::string::npos || name.find('/', slash + 1) != std::string::npos) {
        return "\"" + name + "\" does not name one core folder and a file in it";
    }
    const std::optional<std::size_t> own = LayerOf(folder);
    const std::optional<std::size_t> target = LayerOf(std::string_view(name).substr(0, slash));
    if (!own) {
        return "folder " + std::string(folder) + " has no place among the core's layers";
    }
    if (!target) {
        return "\"" + name + "\" is not in a core folder";
    }
    if (*target > *own) {
        return "\"" + name + "\" is a layer above " + std::string(folder);
    }
    return {};
}

TEST(CoreLayersTest, TellsAllowedIncludesFromForbiddenOnes) {
    struct Case {
        std::string_view folder;
        std::string line;
        bool allowed;
    };
    const Case cases[] = {
        {"windows", R"(#include "keyboard/KeyLayout.h")", true},
        {"config", R"(#include "config/KeyRecord.h")", true},
        {"link", "#include <vector>", true},
        {"link", "  #  include <filesystem>  // paths", true},
        {"keyboard", R"(#include "config/KeyRecord.h")", false},  // a layer up
        {"base", R"(#include "controls/AccessibleAreas.h")", false},
        {"macro", R"(#include "keymap/AssignmentCommit.h")", false},
        {"app", "#include <QString>", false},
        {"link", "#include <hidapi/hidapi.h>", false},
        {"link", "#include <unistd.h>", false},
        {"config", R"(#include "KeyRecord.h")", false},  // no folder: unclear which file
        {"config", R"(#include "sim/SimulatedKeyboard.h")", false},
        {"widgets", R"(#include "base/Text.h")", false},  // a folder outside the order
        {"config", "// #include is mentioned in a comment", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IncludeProblem(c.folder, c.line).empty(), c.allowed)
            << c.folder << ": " << c.line << " -> " << IncludeProblem(c.folder, c.line);
    }
}

TEST(CoreLayersTest, EveryCoreFileIncludesOnlyTheStandardLibraryAndLayersBelowIt) {
    const fs::path core = fs::path(ZENTRIK_SOURCE_DIR) / "src" / "core";
    ASSERT_TRUE(fs::is_directory(core)) << core;
    std::vector<std::string> problems;
    int files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(core)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp")) {
            continue;
        }
        ++files;
        const fs::path relative = fs::relative(path, core);
        const std::string folder =
            relative.has_parent_path() ? relative.begin()->string() : std::string("(top)");
        std::ifstream in(path);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string problem = IncludeProblem(folder, line);
            if (!problem.empty()) {
                problems.push_back(relative.string() + ":" + std::to_string(number) + ": " +
                                   problem);
            }
        }
    }
    EXPECT_GT(files, 50);
    std::string report;
    for (const std::string& problem : problems) {
        report += problem + "\n";
    }
    EXPECT_TRUE(problems.empty()) << report;
}

}  // namespace
}  // namespace zentrik
