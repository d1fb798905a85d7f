/*
 * Adds up every pause a RecordingPacer recorded, giving zero when none was requested.
 */
#include "support/Recording.h"

#include <numeric>

namespace zentrik::testing {

int RecordingPacer::Total() const {
    return std::accumulate(pauses.begin(), pauses.end(), 0);
}

}  // namespace zentrik::testing
