// Whole-file writes that survive a crash: the bytes go to a new file beside the target, reach
// the disk, and only then take the target's name; the folder's entry is synced last.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "config/AtomicFile.h"

namespace zentrik {

namespace {

// Names taken by another writer are skipped; this many in a row means something else is wrong.
constexpr int TemporaryNameAttempts = 100;

// ".zentrik-" with six random letters or digits and ".tmp": short, so that a target whose name
// just fits the file system still has room for it, and hidden from listings. It never ends in
// ".bin", so no scan takes it for a profile.
std::string TemporaryName() {
    static constexpr char Characters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof Characters - 2);
    std::string name = ".zentrik-";
    for (int i = 0; i < 6; ++i) {
        name += Characters[pick(generator)];
    }
    return name + ".tmp";
}

struct Temporary {
    int descriptor;
    std::filesystem::path path;
};

// A file that this call alone created (O_EXCL), with the permissions any new file gets
// (0666 less the umask), as the target had when it was first written.
std::optional<Temporary> CreateTemporary(const std::filesystem::path& folder) {
    for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
        auto path = folder / TemporaryName();
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            return Temporary{descriptor, std::move(path)};
        }
        if (errno != EEXIST && errno != EINTR) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool WriteAll(int descriptor, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes the rename itself durable. Its failure is not reported: the new file already stands
// under the target's name, so the write has happened (some file systems cannot sync a folder).
void SyncFolder(const std::filesystem::path& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return;
    }
    (void)::fsync(descriptor);
    ::close(descriptor);
}

}  // namespace

FileWriteResult WriteFileAtomically(const std::filesystem::path& file,
                                    std::span<const std::uint8_t> bytes) {
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const auto temporary = CreateTemporary(folder);
    if (!temporary) {
        return FileWriteResult::Failed;
    }
    bool complete = WriteAll(temporary->descriptor, bytes) && ::fsync(temporary->descriptor) == 0;
    complete = ::close(temporary->descriptor) == 0 && complete;
    if (complete && ::rename(temporary->path.c_str(), file.c_str()) == 0) {
        SyncFolder(folder);
        return FileWriteResult::Written;
    }
    ::unlink(temporary->path.c_str());
    return FileWriteResult::Failed;
}

}  // namespace zentrik
