#pragma once
// A window thread without a window: tasks posted from any thread run when the owning thread
// asks for them. Used by the command-line tool and by tests.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "base/Platform.h"

namespace zentrik {

class TaskQueue final : public Poster {
  public:
    void Post(std::function<void()> task) override;

    // Runs the tasks posted so far; returns how many ran.
    int RunPending();
    // Runs tasks as they come until `done()` holds or `timeout` passes; true when done.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

  private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace zentrik
