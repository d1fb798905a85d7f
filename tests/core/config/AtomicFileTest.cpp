// Whole-file writes: any name the file system takes, the usual permissions, and a failure that
// leaves the old file whole with nothing beside it.

#include "config/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "support/Files.h"
#include "support/TempFolder.h"

namespace zentrik::testing {
namespace {

// Sorted, so comparisons do not depend on directory order; the tests use it to prove no temporary
// file is left behind.
std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Byte i is i*7+1 cut to eight bits (i=36 gives 253, i=37 gives 4), so a shifted or misplaced
// block of bytes shows up on comparison.
std::vector<std::uint8_t> Pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    return bytes;
}

TEST(AtomicFile, ReplacesAFileWhoseNameFillsTheLimitWithUsualPermissions) {
    TempFolder folder;
    // 251 + 4 = 255 bytes, so a write that made a sibling by lengthening this name could not
    // succeed.
    const std::string name = std::string(251, 'p') + ".bin";  // 255 bytes, the limit
    const auto file = folder / name;
    WriteAll(file, {1, 2, 3});

    // umask 027 is in force only around the write and is restored at once, so other tests keep
    // their own mask.
    const mode_t oldMask = ::umask(027);
    const auto bytes = Pattern(206920);
    const FileWriteResult result = WriteFileAtomically(file, bytes);
    ::umask(oldMask);

    ASSERT_EQ(result, FileWriteResult::Written);
    EXPECT_EQ(ReadAll(file), bytes);
    // Only the target remains: no temporary is left in the folder.
    EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{name});
    // 0666 less the umask, as for any new file; not the owner-only mode of a temporary.
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write |
                                                               std::filesystem::perms::group_read);
}

// Writes beyond this size fail (with SIGXFSZ ignored), for root too.
class FileSizeLimit {
  public:
    // Lowers only the soft RLIMIT_FSIZE and keeps the old hard limit. With SIGXFSZ ignored, a
    // write past the limit returns an error instead of ending the process.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    // Puts back the old limit and handler; copying is deleted so each is restored exactly once.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

TEST(AtomicFile, AFailedWriteLeavesTheOldFileWholeAndNothingBesideIt) {
    struct Case {
        const char* what;
        std::function<FileWriteResult(const std::filesystem::path& file)> write;
    };
    const auto bytes = Pattern(206920);
    const Case cases[] = {
        {"the disk takes only part of it",
         [&](const std::filesystem::path& file) {
             // The limit lives only inside the lambda, so the setup and the checks run without it.
             const FileSizeLimit limit(4096);
             return WriteFileAtomically(file, bytes);
         }},
        {"the target cannot be replaced",
         [&](const std::filesystem::path& file) {
             // Aims the write at the folder "folder", which holds "inside", so a file cannot take
             // its place.
             return WriteFileAtomically(file.parent_path() / "folder", bytes);
         }},
        {"the folder is missing",
         [&](const std::filesystem::path& file) {
             return WriteFileAtomically(file.parent_path() / "missing" / "keymap.bin", bytes);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const auto file = folder / "keymap.bin";
        const auto old = Pattern(100);
        WriteAll(file, old);
        // The folder and its subfolder are the target of the second case and, in every case, a
        // check that nothing is written into them.
        std::filesystem::create_directory(folder / "folder");
        std::filesystem::create_directory(folder / "folder" / "inside");

        EXPECT_EQ(c.write(file), FileWriteResult::Failed);
        EXPECT_EQ(ReadAll(file), old);
        // Neither folder may hold a leftover temporary after a failure.
        EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"folder", "keymap.bin"}));
        EXPECT_EQ(NamesIn(folder / "folder"), std::vector<std::string>{"inside"});
    }
}

}  // namespace
}  // namespace zentrik::testing
