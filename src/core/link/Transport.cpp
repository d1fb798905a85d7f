/*
 * Pauses by sleeping the calling thread; zero or negative durations only yield it.
 */
#include "link/Transport.h"

#include <thread>

namespace zentrik {

void SleepingPacer::Pause(int milliseconds) {
    if (milliseconds <= 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace zentrik
