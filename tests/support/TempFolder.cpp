/*
 * Gives each test a fresh folder under the system temporary directory and removes it, with
 * everything inside, when the object ends, ignoring removal errors. The name joins the process id,
 * a clock count and a process-wide counter.
 */
#include "support/TempFolder.h"

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <system_error>

namespace zentrik::testing {

TempFolder::TempFolder() {
    // The atomic counter keeps two folders made at the same clock tick in one process apart, even
    // across threads.
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path() /
            ("zentrik-test-" + std::to_string(getpid()) + "-" + std::to_string(stamp) + "-" +
             std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace zentrik::testing
