#include "link/Acknowledgement.h"

namespace zentrik {

void AcknowledgementSignal::Clear() {
    std::lock_guard lock(mutex_);
    set_ = false;
}

void AcknowledgementSignal::Set() {
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    changed_.notify_all();
}

bool AcknowledgementSignal::WaitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return set_; });
}

}  // namespace zentrik
