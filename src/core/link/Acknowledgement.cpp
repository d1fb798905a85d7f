/*
 * A counter and a listening flag, both guarded by one mutex. WaitFor's predicate also counts
 * acknowledgements that came before the wait began.
 */
#include "link/Acknowledgement.h"

namespace zentrik {

void AcknowledgementSignal::Clear() {
    std::lock_guard lock(mutex_);
    received_ = 0;
}

void AcknowledgementSignal::Set() {
    {
        std::lock_guard lock(mutex_);
        ++received_;
    }
    // Notifying after the lock is released lets a woken waiter take the mutex at once.
    changed_.notify_all();
}

bool AcknowledgementSignal::WaitFor(int count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this, count] { return received_ >= count; });
}

void AcknowledgementSignal::SetListening(bool listening) {
    std::lock_guard lock(mutex_);
    listening_ = listening;
}

bool AcknowledgementSignal::Listening() const {
    std::lock_guard lock(mutex_);
    return listening_;
}

}  // namespace zentrik
