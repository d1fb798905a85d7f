// The main window's profile button: the profile window runs, then the read-finished handling
// brings the main window in line with memory, whatever the window returned. Against the real
// synchronisation engine and the simulated keyboard.

#include "windows/OpenProfileManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "ProfileManagerFixture.h"
#include "base/Bytes.h"
#include "config/KeymapFile.h"
#include "link/ReportProtocol.h"
#include "sim/SimulatedKeyboard.h"
#include "support/Recording.h"

namespace zentrik::testing {
namespace {

struct Tables {
    ConfigImage image;
    KeyRecordTable records;
};

template <typename Record>
std::vector<std::uint8_t> Bytes(const Record& record) {
    const auto bytes = BytesOf(record);
    return {bytes.begin(), bytes.end()};
}

class OpenProfileManagerTest : public ProfileManagerFixture {
  protected:
    OpenProfileManagerTest() {
        EXPECT_EQ(engine.ReadAllSettings(), TransferStatus::Ok);
        TakeSnapshot(*state);
        SaveKeyRecords(*state);
        std::filesystem::create_directories(Folder());
        WriteAll(File(u"Mine"), std::vector<std::uint8_t>(10060, 0));
    }

    // Opens the window over a main window at (10, 20), runs `inside` in it and closes it with
    // `close` (the close button, or Escape).
    ProfileManagerClose OpenAndRun(const std::function<void()>& inside, ProfileManagerClose close) {
        return OpenProfileManager(
            {10, 20, 1034, 788},
            [&](const Rect& mainWindow) {
                model.Open(mainWindow);
                inside();
                if (close == ProfileManagerClose::Ok) {
                    Click(CloseButton);
                }
                return host.closed.value_or(ProfileManagerClose::Cancel);
            },
            [&](ReadFinishedSource source) {
                sources.push_back(source);
                engine.OnReadFinished(source);
            });
    }

    sim::SimulatedKeyboard keyboard;
    TraceRecorder trace{keyboard};
    ReportProtocol protocol{trace.transport, trace.pacer};
    AcknowledgementSignal acknowledgements;
    FakeSyncView view;
    FakeDialogs engineDialogs;
    FakeShell shell;
    SyncEngine engine{*state,        protocol, acknowledgements, {data.path(), data.path()}, view,
                      engineDialogs, shell};
    std::vector<ReadFinishedSource> sources;
    std::filesystem::path keymapFile = data.path() / "keymap.bin";
};

TEST_F(OpenProfileManagerTest, LoadThenCloseWithoutSaveChangesMemoryAndKeymapButNotTheKeyboard) {
    // A profile that differs from the keyboard in its lighting and in a key record. (Its report
    // rate is the keyboard's: the read-finished handling reads that from the keyboard.)
    auto profile = std::make_unique<Tables>();
    profile->image = state->image;
    profile->records = state->keyRecords;
    profile->image.lightEffect = 2;
    profile->image.lightBrightness = 20;
    profile->records[5].assignKind = 3;
    RestoreLayoutVks(profile->records);
    const auto chosen = data.path() / "chosen.bin";
    ASSERT_EQ(WriteProfile(chosen, profile->image, profile->records), FileWriteResult::Written);
    const auto snapshotBefore = Bytes(state->snapshot);
    const auto keyboardBefore = keyboard.Memory();
    const int writesBefore = keyboard.CompletedWriteCount();
    host.openAnswer = chosen;

    const auto result = OpenAndRun(
        [&] {
            Select(u"Mine");
            Menu(ProfileMenuLoad);
        },
        ProfileManagerClose::Ok);

    EXPECT_EQ(result, ProfileManagerClose::Ok);
    EXPECT_EQ(host.position, (Point{9, 19}));
    EXPECT_EQ(sources, std::vector<ReadFinishedSource>{ReadFinishedSource::ProfileManager});
    // Memory and keymap.bin hold the loaded profile, and so does the selected profile.
    EXPECT_EQ(Bytes(state->image), Bytes(profile->image));
    EXPECT_EQ(Bytes(state->keyRecords), Bytes(profile->records));
    EXPECT_EQ(ReadAll(keymapFile), ReadAll(chosen));
    EXPECT_EQ(ReadAll(File(u"Mine")), ReadAll(chosen));
    EXPECT_GE(view.repaints, 1);
    // The keyboard and what it is believed to hold are as they were, until Save.
    EXPECT_EQ(Bytes(state->snapshot), snapshotBefore);
    EXPECT_EQ(keyboard.CompletedWriteCount(), writesBefore);
    EXPECT_TRUE(keyboard.Memory() == keyboardBefore);
}

TEST_F(OpenProfileManagerTest, ClosingWithEscapeStillRefreshesTheMainWindow) {
    const auto imageBefore = Bytes(state->image);
    const auto result = OpenAndRun([] {}, ProfileManagerClose::Cancel);

    EXPECT_EQ(result, ProfileManagerClose::Cancel);
    EXPECT_EQ(sources, std::vector<ReadFinishedSource>{ReadFinishedSource::ProfileManager});
    EXPECT_GE(view.repaints, 1);
    EXPECT_EQ(Bytes(state->image), imageBefore);
    const auto keymap = ReadAll(keymapFile);
    ASSERT_EQ(keymap.size(), KeymapFileSize);
    EXPECT_TRUE(std::equal(imageBefore.begin(), imageBefore.end(), keymap.begin()));
}

}  // namespace
}  // namespace zentrik::testing
