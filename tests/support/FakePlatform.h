/*
 * Fakes for Shell, Dialogs and SyncView that perform nothing and instead push each call's
 * arguments into public vectors or counters, which a test reads afterwards. FakeDialogs answers
 * AskOkCancel from a queue the test fills beforehand, taking the front answer on each call.
 * FakeSyncView counts repaints and startup reads by outcome, and keeps slider positions as Sliders
 * values that can be compared whole.
 */
#pragma once
// Platform interfaces that record what the program asked of them and answer from a script.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Platform.h"
#include "link/SyncEngine.h"

namespace zentrik::testing {

class FakeShell final : public Shell {
  public:
    void Open(const std::u16string& folder, const std::u16string& file) override {
        opened.push_back({folder, file});
    }
    void Start(const std::u16string& program) override { started.push_back(program); }
    void OpenUrl(const std::string& url) override { urls.push_back(url); }

    std::vector<std::pair<std::u16string, std::u16string>> opened;
    std::vector<std::u16string> started;
    std::vector<std::string> urls;
};

class FakeDialogs final : public Dialogs {
  public:
    void Message(const std::u16string& text, const std::u16string& caption) override {
        messages.push_back({text, caption});
    }
    Answer AskOkCancel(const std::u16string& text, const std::u16string& caption) override {
        questions.push_back({text, caption});
        // An empty queue answers Cancel, so a question the test did not script takes the cancel
        // path; the question is still recorded above.
        if (answers.empty()) {
            return Answer::Cancel;
        }
        const auto answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<Answer> answers;
    std::vector<std::pair<std::u16string, std::u16string>> messages;
    std::vector<std::pair<std::u16string, std::u16string>> questions;
};

class FakeSyncView final : public SyncView {
  public:
    void SetSliderPositions(std::uint8_t brightness, std::uint8_t speed,
                            std::uint8_t reportRate) override {
        sliders.push_back({brightness, speed, reportRate});
    }
    void Repaint() override { ++repaints; }
    void StartupReadFinished(StartupReadOutcome outcome) override {
        // Every outcome other than Read is counted as a failure.
        ++(outcome == StartupReadOutcome::Read ? startupReads : startupReadFailures);
    }
    void StateFileUnwritable(const std::filesystem::path& file) override {
        unwritable.push_back(file);
    }

    struct Sliders {
        std::uint8_t brightness, speed, reportRate;
        // The defaulted comparison lets a test check an expected triple against an entry of
        // sliders with one EXPECT_EQ.
        bool operator==(const Sliders&) const = default;
    };
    std::vector<Sliders> sliders;
    int repaints = 0;
    int startupReads = 0;
    int startupReadFailures = 0;
    std::vector<std::filesystem::path> unwritable;
};

}  // namespace zentrik::testing
