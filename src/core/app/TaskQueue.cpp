/*
 * Queues tasks from any thread under one mutex and runs them on the thread that calls RunPending
 * or RunUntil. Post wakes a RunUntil that is waiting.
 */
#include "app/TaskQueue.h"

namespace zentrik {

void TaskQueue::Post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    posted_.notify_one();
}

int TaskQueue::RunPending() {
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex_);
        // Swapping the queue out lets the tasks run unlocked, so a task may Post again; such tasks
        // wait for the next call.
        ready.swap(tasks_);
    }
    for (auto& task : ready) {
        task();
    }
    return static_cast<int>(ready.size());
}

bool TaskQueue::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        {
            std::unique_lock lock(mutex_);
            if (!posted_.wait_until(lock, deadline, [this] { return !tasks_.empty(); })) {
                return done();
            }
        }
        RunPending();
    }
    return true;
}

}  // namespace zentrik
