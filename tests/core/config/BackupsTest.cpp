/*
 * Exercises backup files end to end. WriteBackup names a file after the backup's UTC second, plus
 * a numeric suffix when that second is taken; ReadBackup and DecodeBackup sort a bad file into one
 * problem kind; LoadBackupIntoState copies a good one into AppState and writes the macro file. A
 * fixture gives each test a fresh data folder and the backup folder BackupFolderOf derives from
 * it. Refused or unknown loads must leave the state and the macro file untouched, and a write
 * keeps only the newest BackupsKept valid ids. The last test drives MainWindowModel's restore
 * through a simulated keyboard and SyncEngine.
 */
#include "config/Backups.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/TaskQueue.h"
#include "base/Bytes.h"
#include "keyboard/KeyLayout.h"
#include "link/EventReader.h"
#include "sim/SimulatedKeyboard.h"
#include "support/FakePlatform.h"
#include "support/Files.h"
#include "support/Recording.h"
#include "support/TempFolder.h"
#include "windows/MainWindowModel.h"

namespace zentrik {
namespace {

using testing::ReadAll;
using testing::TempFolder;
using testing::WriteAll;

constexpr std::int64_t Time = 1797107415;  // 2026-12-12 20:30:15 UTC

// Sets values away from their defaults in the image, a reserved byte, key 3's record (a Startup
// program) and one macro's device events, so a round trip that drops any part shows up.
std::unique_ptr<Backup> MakeBackup() {
    auto backup = std::make_unique<Backup>();
    backup->utcSeconds = Time;
    backup->whatChanged = "colours, macro 2";
    backup->image.lightEffect = 4;
    backup->image.reserved4 = 0x5A;
    backup->image.keyMap = FactoryKeyMapRowMajor();
    backup->image.keyEnableMask.fill(0xFF);
    ResetKeyRecords(backup->keyRecords);
    backup->keyRecords[3].assignKind = static_cast<std::uint8_t>(AssignKind::Startup);
    SetActionPath(backup->keyRecords[3], u"/usr/bin/true");
    AddMacro(backup->macroStore, u"Greet");
    backup->macroStore[0].deviceEvents[0] = 0x84;
    return backup;
}

// A CRC-32 (the usual polynomial), bit by bit, for files made to look whole.
std::uint32_t Crc(const std::vector<std::uint8_t>& bytes, std::size_t from) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ ((crc & 1) != 0 ? 0xEDB88320 : 0);
        }
    }
    return ~crc;
}

// Writes value little-endian into bytes[at..at+3]; the vector must already be long enough.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

class BackupsTest : public ::testing::Test {
  protected:
    // Files named like backups whose content does not matter to naming and pruning.
    void Touch(const std::vector<std::string>& ids) {
        for (const auto& id : ids) {
            // One byte is enough, since listing and pruning go by file name alone.
            WriteAll(backups / (id + ".zbk"), {1});
        }
    }

    TempFolder data;
    // The folder need not exist yet: the first test writes into it without creating it.
    std::filesystem::path backups = BackupFolderOf(data.path());
};

TEST_F(BackupsTest, WrittenBackupLoadsIntoTheStateAndTheMacroFile) {
    const auto backup = MakeBackup();
    const BackupWrite write = WriteBackup(backups, *backup);
    ASSERT_EQ(write.result, FileWriteResult::Written);
    // The file name is the UTC time of Time as yyyymmdd-hhmmss.
    EXPECT_EQ(write.file, backups / "20261212-203015.zbk");

    const BackupRead read = ReadBackup(write.file);
    ASSERT_EQ(read.problem, BackupProblem::None);
    EXPECT_EQ(read.backup->utcSeconds, Time);
    EXPECT_EQ(read.backup->whatChanged, "colours, macro 2");
    EXPECT_EQ(read.backup->image, backup->image);
    EXPECT_EQ(read.backup->keyRecords, backup->keyRecords);
    EXPECT_EQ(read.backup->macroStore, backup->macroStore);

    auto state = std::make_unique<AppState>();
    ResetKeyRecords(state->keyRecords);
    state->image.lightEffect = 9;
    AddMacro(state->macroStore, u"Other");
    // The state starts with a different effect, another macro and every key marked modified, so
    // the load has to replace all of it.
    state->keyModifiedFlags.fill(1);
    const auto macroFile = data / "MacroDefine.bin";
    // An empty id asks for the newest backup.
    const BackupLoad load = LoadBackupIntoState(backups, "", *state, macroFile);
    ASSERT_EQ(load.status, BackupLoad::Status::Loaded) << DescribeBackupLoad(load);
    EXPECT_EQ(load.id, "20261212-203015");
    EXPECT_FALSE(load.macroFileUnwritable);
    EXPECT_EQ(state->image, backup->image);
    EXPECT_EQ(state->keyRecords, backup->keyRecords);
    EXPECT_EQ(state->macroStore, backup->macroStore);
    // After the load only keys whose record holds a program are marked; the flags of the others
    // are cleared.
    EXPECT_EQ(state->keyModifiedFlags[3], 1);  // the key with a program is marked,
    EXPECT_EQ(state->keyModifiedFlags[4], 0);  // the others are not
    // The macro file receives the backup's macro store byte for byte.
    EXPECT_EQ(ReadAll(macroFile), std::vector<std::uint8_t>(BytesOf(backup->macroStore).begin(),
                                                            BytesOf(backup->macroStore).end()));
}

TEST_F(BackupsTest, ShortDamagedAndForeignFilesAreRefusedWhole) {
    // The offsets below come from the format as this test sees it: magic from byte 0, version at
    // 8, a length at 12, the checksum at 16 over bytes 20 onward, and the time starting at 20.
    const auto whole = EncodeBackup(*MakeBackup());
    const auto changed = [&whole](auto change) {
        auto bytes = whole;
        change(bytes);
        return bytes;
    };
    const auto cut = [&whole](std::size_t size) {
        return std::vector<std::uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(size));
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        BackupProblem problem;
    };
    const std::vector<Case> cases = {
        {"empty", {}, BackupProblem::Short},
        {"part of the magic", cut(5), BackupProblem::Short},
        {"header only", cut(20), BackupProblem::Short},
        {"last byte missing", cut(whole.size() - 1), BackupProblem::Short},
        {"a byte too many", changed([](auto& b) { b.push_back(0); }), BackupProblem::Damaged},
        {"content byte flipped", changed([](auto& b) { b[5000] ^= 1; }), BackupProblem::Damaged},
        {"time byte flipped", changed([](auto& b) { b[20] ^= 0x80; }), BackupProblem::Damaged},
        {"checksum changed", changed([](auto& b) { b[16] ^= 1; }), BackupProblem::Damaged},
        {"length past any backup", changed([](auto& b) { PutU32(b, 12, 0xFFFFFFFF); }),
         BackupProblem::Damaged},
        {"version 0", changed([](auto& b) { b[8] = 0; }), BackupProblem::Damaged},
        {"version 2", changed([](auto& b) { b[8] = 2; }), BackupProblem::NewerFormat},
        {"keymap.bin", std::vector<std::uint8_t>(206920, 0), BackupProblem::Foreign},
        {"text", {'h', 'e', 'l', 'l', 'o'}, BackupProblem::Foreign},
        // Checksum and file length agree, but the text claims more than the content holds.
        {"text length past the content", changed([](auto& b) {
             // Only a length inside the content changes, and the checksum is recomputed to match.
             // The file is still refused, so the decoder checks field lengths against the content
             // and not just the checksum.
             b[28] = 0xFF;
             PutU32(b, 16, Crc(b, 20));
         }),
         BackupProblem::Damaged},
    };
    auto state = std::make_unique<AppState>();
    state->image.lightEffect = 9;
    // A copy of the state taken before any load, so the checks after the loop can show that no
    // refused file changed it.
    const auto before = std::make_unique<AppState>(*state);
    const auto macroFile = data / "MacroDefine.bin";
    for (const auto& test : cases) {
        EXPECT_EQ(DecodeBackup(test.bytes).problem, test.problem) << test.name;
        // The folder is rebuilt for each case, so its one damaged file is the only backup there.
        std::filesystem::remove_all(backups);
        std::filesystem::create_directories(backups);
        WriteAll(backups / "20261212-203015.zbk", test.bytes);
        const BackupLoad load = LoadBackupIntoState(backups, "20261212-203015", *state, macroFile);
        EXPECT_EQ(load.status, BackupLoad::Status::Unusable) << test.name;
        EXPECT_EQ(load.problem, test.problem) << test.name;
        EXPECT_NE(DescribeBackupLoad(load).find("20261212-203015"), std::string::npos);
    }
    EXPECT_EQ(state->image, before->image);
    EXPECT_EQ(state->macroStore, before->macroStore);
    // No refused load may create the macro file.
    EXPECT_FALSE(std::filesystem::exists(macroFile));
    EXPECT_EQ(ReadBackup(backups / "missing.zbk").problem, BackupProblem::Unreadable);
}

TEST_F(BackupsTest, UnknownOrMissingBackupsChangeNothing) {
    auto state = std::make_unique<AppState>();
    state->image.lightEffect = 9;
    const auto macroFile = data / "MacroDefine.bin";
    // With no backup folder at all the load reports NoBackups.
    EXPECT_EQ(LoadBackupIntoState(backups, "", *state, macroFile).status,
              BackupLoad::Status::NoBackups);
    ASSERT_EQ(WriteBackup(backups, *MakeBackup()).result, FileWriteResult::Written);
    // An id that names no file, one with a path part and one with the extension are all Unknown
    // rather than read.
    for (const char* id : {"20261212-203016", "../20261212-203015", "20261212-203015.zbk"}) {
        EXPECT_EQ(LoadBackupIntoState(backups, id, *state, macroFile).status,
                  BackupLoad::Status::Unknown)
            << id;
    }
    EXPECT_EQ(state->image.lightEffect, 9);
    EXPECT_FALSE(std::filesystem::exists(macroFile));
}

TEST_F(BackupsTest, IdsAreTheUtcTimeWithASuffixForTheSameSecond) {
    EXPECT_EQ(BackupIdFor(0), "19700101-000000");
    EXPECT_EQ(BackupIdFor(951868799), "20000229-235959");
    // A suffix runs from 2 to 9999 with no leading zero; -1 is refused because the first backup of
    // a second has no suffix.
    for (const char* id : {"20261212-203015", "20261212-203015-2", "20261212-203015-9999"}) {
        EXPECT_TRUE(IsBackupId(id)) << id;
    }
    for (const char* id : {"", "2026121-203015", "20261212_203015", "20261212-203015-1",
                           "20261212-203015-02", "20261212-203015-", "20261212-203015-10000",
                           "20261212-2030x5", "../20261212-203015", "20261212-203015 "}) {
        EXPECT_FALSE(IsBackupId(id)) << id;
    }

    const auto backup = MakeBackup();
    // The three writes share one second, so they get the bare id, then -2 and -3; listing is
    // newest first.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(WriteBackup(backups, *backup).result, FileWriteResult::Written);
    }
    EXPECT_EQ(
        ListBackupIds(backups),
        (std::vector<std::string>{"20261212-203015-3", "20261212-203015-2", "20261212-203015"}));
    // The newest is the last one written.
    auto state = std::make_unique<AppState>();
    EXPECT_EQ(LoadBackupIntoState(backups, "", *state, data / "MacroDefine.bin").id,
              "20261212-203015-3");
}

// Eighteen January 2020 ids, twelve suffixed ones and one bare make 31. One more write gives 32,
// and the two oldest go. Names that are not valid backup ids stay, even when they look older.
TEST_F(BackupsTest, OnlyTheNewestThirtyStayAndOtherFilesAreLeftAlone) {
    std::filesystem::create_directories(backups);
    std::vector<std::string> old;
    for (int day = 10; day < 28; ++day) {
        old.push_back("202001" + std::to_string(day) + "-120000");
    }
    for (int suffix = 2; suffix <= 13; ++suffix) {
        old.push_back("20261212-000000-" + std::to_string(suffix));
    }
    old.push_back("20261212-000000");
    Touch(old);  // 31 older backups
    for (const char* other : {"notes.zbk", "20000101-000000.bin", "20000101-000000-1.zbk"}) {
        WriteAll(backups / other, {1});
    }

    ASSERT_EQ(WriteBackup(backups, *MakeBackup()).result, FileWriteResult::Written);
    const auto ids = ListBackupIds(backups);
    ASSERT_EQ(ids.size(), BackupsKept);
    EXPECT_EQ(ids[0], "20261212-203015");
    // Suffixes compare as numbers, not text, so -13 comes before -2 and the bare id (index 13)
    // comes last of that second.
    EXPECT_EQ(ids[1], "20261212-000000-13");  // "-13" is newer than "-9"
    EXPECT_EQ(ids[13], "20261212-000000");
    EXPECT_EQ(ids.back(), "20200112-120000");
    EXPECT_FALSE(std::filesystem::exists(backups / "20200110-120000.zbk"));
    EXPECT_FALSE(std::filesystem::exists(backups / "20200111-120000.zbk"));
    for (const char* other : {"notes.zbk", "20000101-000000.bin", "20000101-000000-1.zbk"}) {
        EXPECT_TRUE(std::filesystem::exists(backups / other)) << other;
    }
}

TEST_F(BackupsTest, AFolderThatCannotBeMadeFailsTheWriteOnly) {
    // A plain file stands where the backup folder should be made.
    WriteAll(backups, {1});  // a file where the folder would be
    const BackupWrite write = WriteBackup(backups, *MakeBackup());
    EXPECT_EQ(write.result, FileWriteResult::Failed);
    // The write fails, but the path it reports still points into the intended folder, and the
    // blocking file is left as it was.
    EXPECT_EQ(write.file.parent_path(), backups);
    EXPECT_EQ(ReadAll(backups), std::vector<std::uint8_t>{1});
}

// Only LoadNewestBackup does anything: it loads the newest backup from the data folder into the
// shared state and writes the macro file there. The other host calls do nothing.
class RestoringHost final : public MainWindowHost {
  public:
    RestoringHost(AppState& state, std::filesystem::path data) : state_(state), data_(data) {}
    void Repaint() override {}
    void HideWindow() override {}
    void CloseWindow() override {}
    void StartWindowDrag() override {}
    void SetWaitCursor(bool) override {}
    std::optional<Colour> ChooseColour() override { return std::nullopt; }
    BackupLoad LoadNewestBackup() override {
        return LoadBackupIntoState(BackupFolderOf(data_), "", state_, data_ / "MacroDefine.bin");
    }

  private:
    AppState& state_;
    std::filesystem::path data_;
};

// The window menu's restore: asked first, then the newest backup reaches the keyboard through
// the engine's Save, which keeps what the keyboard held before as a backup of its own.
TEST(WindowRestore, AsksThenSavesTheNewestBackupToTheKeyboard) {
    using namespace std::chrono_literals;
    TempFolder data;
    sim::SimulatedKeyboard keyboard;
    testing::RecordingPacer pacer;
    ReportProtocol protocol{keyboard, pacer};
    AcknowledgementSignal acknowledgements;
    TaskQueue queue;
    EventReader reader{keyboard, acknowledgements, queue, [](std::uint8_t) {}};
    auto state = std::make_unique<AppState>();
    RestoringHost host{*state, data.path()};
    testing::FakeDialogs dialogs;
    testing::FakeShell shell;
    MainWindowModel model{*state, host, dialogs, shell, data / "Zentrik_Update.exe"};
    SyncEngine engine{*state,  protocol, acknowledgements,  {data.path(), data.path()}, model,
                      dialogs, shell,    SyncOptions{500ms}};
    ResetKeyRecords(state->keyRecords);
    // The reader is started and the engine attached before the first transfer, because settings
    // are read through them.
    reader.Start();
    model.AttachEngine(engine);
    // The keyboard's memory is read into the state, then a snapshot marks it as saved, so the only
    // change Save sees is brightness 20.
    ASSERT_EQ(engine.ReadAllSettings(), TransferStatus::Ok);
    TakeSnapshot(*state);
    SaveKeyRecords(*state);
    state->image.lightBrightness = 20;
    model.Save();
    // Save wrote 20 and left one backup holding what the keyboard had before.
    ASSERT_EQ(keyboard.Memory().brightness, 20);
    const auto before = ListBackupIds(BackupFolderOf(data.path()));
    ASSERT_EQ(before.size(), 1u);

    model.RestorePreviousSettings();  // cancelled
    EXPECT_EQ(keyboard.Memory().brightness, 20);
    // With one Ok answer queued, the second restore goes ahead.
    dialogs.answers = {Answer::Ok};
    model.RestorePreviousSettings();
    // Brightness is back to 50, the value the keyboard held before the first Save.
    EXPECT_EQ(keyboard.Memory().brightness, 50);
    EXPECT_EQ(model.Slider(BrightnessSliderId).position, 50);  // a paint keeps it so
    EXPECT_TRUE(dialogs.messages.empty());
    // The cancelled attempt asked too, so the restore's question is the second one.
    ASSERT_EQ(dialogs.questions.size(), 2u);
    EXPECT_EQ(dialogs.questions[1].first,
              u"Restore the keyboard's settings from before the last change?");
    const auto after = ListBackupIds(BackupFolderOf(data.path()));
    ASSERT_EQ(after.size(), 2u);
    const BackupRead newest = ReadBackup(BackupFolderOf(data.path()) / (after[0] + ".zbk"));
    ASSERT_EQ(newest.problem, BackupProblem::None);
    // The restore's own Save left a new backup, named after the backup it restored and holding the
    // brightness 20 it overwrote.
    EXPECT_EQ(newest.backup->whatChanged, "restore of backup " + before[0]);
    EXPECT_EQ(newest.backup->image.lightBrightness, 20);
}

}  // namespace
}  // namespace zentrik
