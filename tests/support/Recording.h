#pragma once
// Test doubles that record instead of acting.

#include <string>
#include <vector>

#include "link/Trace.h"
#include "link/Transport.h"

namespace zentrik::testing {

// Records every requested pause and never sleeps.
class RecordingPacer final : public Pacer {
  public:
    void Pause(int milliseconds) override { pauses.push_back(milliseconds); }
    int Total() const;
    std::vector<int> pauses;
};

// A transport and pacer pair whose traffic and pauses land, in order, in one list of trace lines.
class TraceRecorder {
  public:
    explicit TraceRecorder(Transport& device) : transport(device, Sink()), pacer(silent_, Sink()) {}

    std::vector<std::string> lines;
    TracingTransport transport;
    TracingPacer pacer;

  private:
    TraceSink Sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
    RecordingPacer silent_;
};

}  // namespace zentrik::testing
