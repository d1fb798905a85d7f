#pragma once
// A lock that one process holds at a time: the advisory lock of a small file, given up by the
// system when the holder ends, however it ends. While held, the file says who holds it, so that
// a process that finds it taken can name the holder.

#include <filesystem>
#include <string>

namespace zentrik::platform {

enum class LockAttempt {
    Taken,   // this process holds it now
    Busy,    // another process holds it
    Failed,  // the file cannot be opened or locked; Problem() says why
};

class ProcessLock {
  public:
    explicit ProcessLock(std::filesystem::path file);
    ~ProcessLock();
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;

    // Takes the lock without waiting. `holder` (one line) goes into the file once taken, followed
    // by this process's number.
    LockAttempt TryTake(const std::string& holder);
    void Release();
    bool Held() const { return descriptor_ >= 0; }

    const std::filesystem::path& File() const { return file_; }
    // After Failed: one line naming the file and saying why.
    const std::string& Problem() const { return problem_; }
    // Who holds it, as its holder wrote it; empty when that cannot be read.
    std::string Holder() const;

  private:
    std::filesystem::path file_;
    std::string problem_;
    int descriptor_ = -1;
};

}  // namespace zentrik::platform
