// The profile window: its list, New, Copy, Save, Load, Delete and rename against a real profile
// folder, its messages in both languages, its click areas, menu and paint.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>

#include "ProfileManagerFixture.h"
#include "base/Bytes.h"
#include "config/KeymapFile.h"
#include "support/RecordingCanvas.h"

namespace zentrik::testing {
namespace {

using ProfileManagerModelTest = ProfileManagerFixture;
using Files = std::vector<std::string>;

// A configuration that no zeroed or stale file matches by chance.
void MakeConfigurationDistinct(AppState& state) {
    // Changes the report rate, one key-map entry and record 5's assignKind, so memory differs from
    // a zeroed file in both the image and the records.
    state.image.reportRate = 2;
    state.image.keyMap[105] = {0x00, 0x00, 0x29, 0x00};
    state.keyRecords[5].assignKind = 3;
}

// The configuration in memory as a profile file holds it.
std::vector<std::uint8_t> ProfileBytes(const AppState& state) {
    // The image bytes come first, then the key records. At the sizes these tests check, that is
    // 10060 + 196860 = 206920 bytes.
    std::vector<std::uint8_t> bytes;
    for (const auto byte : BytesOf(state.image)) {
        bytes.push_back(byte);
    }
    for (const auto byte : BytesOf(state.keyRecords)) {
        bytes.push_back(byte);
    }
    return bytes;
}

// Seven files give six rows, since the list stops at six, while profileCount still counts all
// seven. No row is selected after opening.
TEST_F(ProfileManagerModelTest, OpensOverTheMainWindowListingSixOfSevenFiles) {
    OpenWith({u"A", u"B", u"C", u"D", u"E", u"F", u"G"});
    EXPECT_EQ(host.position, (Point{-1, -1}));
    EXPECT_EQ(host.rows, (Names{u"A", u"B", u"C", u"D", u"E", u"F"}));
    EXPECT_EQ(host.selection, std::nullopt);
    EXPECT_EQ(profiles.profileCount, 7u);

    // Reopening over a main window at (100, 50) moves the window to (99, 49), one pixel up and
    // left of that corner.
    model.Open({100, 50, 1100, 750});
    EXPECT_EQ(host.position, (Point{99, 49}));
}

// At the six-row limit, New refuses with a message titled "Profile". Copying B says nothing, and
// the folder listing proves that no file was written.
TEST_F(ProfileManagerModelTest, SixListedRefuseNewWithAMessageAndCopySilently) {
    OpenWith({u"A", u"B", u"C", u"D", u"E", u"F", u"G"});
    const auto before = FolderContent();

    Click(NewButton);
    EXPECT_EQ(dialogs.messages, (std::vector<std::pair<std::u16string, std::u16string>>{
                                    {u"Only Create Six Profile mostly\n", u"Profile"}}));
    Select(u"B");
    Menu(ProfileMenuCopy);
    EXPECT_EQ(dialogs.messages.size(), 1u);  // nothing more said
    EXPECT_EQ(FolderContent(), before);
}

TEST_F(ProfileManagerModelTest, NewCreatesTheFolderThenFillsTheFirstGap) {
    // Distinct memory means the new file can only equal ProfileBytes if it was written from
    // memory.
    MakeConfigurationDistinct(*state);
    model.Open({});
    EXPECT_TRUE(host.rows.empty());
    Click(NewButton);
    EXPECT_EQ(FolderContent(), Files{"Profile_1.bin"});
    // The configuration in memory, whole: loading it back can never leave the keyboard
    // without keys.
    const auto made = ReadAll(File(u"Profile_1"));
    // 206920 bytes: the 10060-byte image plus 196860 bytes of key records.
    EXPECT_EQ(made.size(), 206920u);
    EXPECT_EQ(made, ProfileBytes(*state));

    // Profile_3 holds three stray bytes, so the first free number is 2. New must not touch
    // Profile_3's content.
    WriteAll(File(u"Profile_3"), {1, 2, 3});
    // Reopening lists the file that was written behind the model's back.
    model.Open({});
    Menu(ProfileMenuNew);
    EXPECT_EQ(FolderContent(), (Files{"Profile_1.bin", "Profile_2.bin", "Profile_3.bin"}));
    EXPECT_EQ(host.rows, (Names{u"Profile_1", u"Profile_2", u"Profile_3"}));
    EXPECT_EQ(ReadAll(File(u"Profile_3")), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ProfileManagerModelTest, NewPassesOverAFileTheListDoesNotShow) {
    // A folder called Profile_1.bin is not listed as a row, yet New still treats the name as taken
    // and makes Profile_2.
    std::filesystem::create_directories(Folder() / "Profile_1.bin");  // a folder of that name
    model.Open({});
    Click(NewButton);
    EXPECT_EQ(host.rows, Names{u"Profile_2"});
}

TEST_F(ProfileManagerModelTest, NewAndCopyGiveUpWhenTheFolderCannotBeSearched) {
    OpenWith({u"A"});
    // A is selected before the folder is broken, so Copy has a source and reaches the folder
    // search.
    Select(u"A");
    // A folder that refers to itself: every look inside it fails, for root as for anyone.
    std::filesystem::remove_all(Folder());
    // A relative link named Configure that points at "Configure" resolves to itself, so listing it
    // fails whatever the permissions.
    std::filesystem::create_symlink(Folder().filename(), Folder());
    const std::u16string folder = Folder().u16string();

    Click(NewButton);
    Menu(ProfileMenuCopy);
    // New and Copy both fail the same way, so the same text appears twice, with the folder's path
    // in it.
    const std::u16string english = u"Cannot search " + folder + u"; no profile was made.";
    EXPECT_EQ(MessageTexts(), (Names{english, english}));

    state->languageId = LanguageId::Chinese;
    Menu(ProfileMenuNew);
    EXPECT_EQ(dialogs.messages.back(),
              (std::pair<std::u16string, std::u16string>{
                  u"无法搜索 " + folder + u"；未创建任何配置。", u"配置管理"}));
    // data holds only the link, so no failed attempt left a file or folder behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data.path()),
                            std::filesystem::directory_iterator()),
              1);  // nothing beside the folder's link
}

TEST_F(ProfileManagerModelTest, CopyNamesTwoSpacesThenCountsAndCompletesAShortSource) {
    // The source holds only an image's worth of bytes, all 0x5A.
    OpenWith({u"Profile_2"}, 10060, 0x5A);
    Select(u"Profile_2");
    Menu(ProfileMenuCopy);
    Select(u"Profile_2");
    Menu(ProfileMenuCopy);
    // The copy prefix is "Copy of " followed by the separating space, so there are two spaces. A
    // second copy of the same source appends " 1". The rows come out in sorted order.
    EXPECT_EQ(host.rows, (Names{u"Copy of  Profile_2", u"Copy of  Profile_2 1", u"Profile_2"}));

    const auto copy = ReadAll(File(u"Copy of  Profile_2"));
    // A short source is padded to a full configuration: its 10060 bytes come first, then zeros for
    // the 196860 record bytes.
    ASSERT_EQ(copy.size(), 206920u);
    EXPECT_EQ(std::count(copy.begin(), copy.begin() + 10060, 0x5A), 10060);
    EXPECT_EQ(std::count(copy.begin() + 10060, copy.end(), 0), 206920 - 10060);
    EXPECT_EQ(ReadAll(File(u"Copy of  Profile_2 1")), copy);

    state->languageId = LanguageId::Chinese;
    Select(u"Profile_2");
    Menu(ProfileMenuCopy);
    // In Chinese the prefix is 复制, still followed by two spaces.
    EXPECT_TRUE(std::filesystem::exists(File(u"复制  Profile_2")));
}

// With a single profile, Delete refuses before asking a question or checking the selection, and
// the file stays.
TEST_F(ProfileManagerModelTest, DeleteKeepsTheLastProfileBeforeLookingAtTheSelection) {
    OpenWith({u"Only"});
    Click(DeleteButton);  // nothing selected, yet the keep-one rule speaks first
    EXPECT_EQ(MessageTexts(), Names{u"Please keep a profile\n"});
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_EQ(FolderContent(), Files{"Only.bin"});
}

TEST_F(ProfileManagerModelTest, DeleteAsksAndRemovesOnlyOnOk) {
    OpenWith({u"A", u"B"});
    Click(DeleteButton);
    EXPECT_EQ(MessageTexts(), Names{u"Please select a profile to delete\n"});

    Select(u"B");
    Click(DeleteButton);  // the scripted answer is Cancel
    EXPECT_EQ(dialogs.questions, (std::vector<std::pair<std::u16string, std::u16string>>{
                                     {u"Delete current profile ?", u"Profile"}}));
    EXPECT_EQ(FolderContent(), (Files{"A.bin", "B.bin"}));

    // The queued Ok answers the next question, so the Delete menu removes B. The list then shows
    // only A, and no row stays selected.
    dialogs.answers.push_back(Answer::Ok);
    Menu(ProfileMenuDelete);
    EXPECT_EQ(FolderContent(), Files{"A.bin"});
    EXPECT_EQ(host.rows, Names{u"A"});
    EXPECT_EQ(model.Selected(), std::nullopt);
}

// Each case starts from A and B, each holding ten 0xAA bytes. A is then rewritten as ten 0x11
// bytes so its content can be followed. An empty G.bin is added to profilePaths only, so the store
// knows a seventh profile that no row shows.
TEST_F(ProfileManagerModelTest, RenameFollowsTheCollisionAndBinRules) {
    struct Case {
        std::u16string text;  // the list's text after the edit
        Files files;          // the folder afterwards
        std::string holdsA;   // the file with A's bytes
        Names messages;
    };
    const std::u16string refused =
        u"A profile name must not be empty or contain / or \\; the old name is kept.";
    // A typed ".bin" is dropped, but "Game.binder" only gains one. "A.bin" keeps the current name.
    // Names held by B or by the unlisted G are declined without a message. Text that is empty or
    // contains a path separator is refused with a message.
    const Case cases[] = {
        {u"Game", {"B.bin", "G.bin", "Game.bin"}, "Game.bin", {}},
        {u"Game.bin", {"B.bin", "G.bin", "Game.bin"}, "Game.bin", {}},
        {u"Game.binder", {"B.bin", "G.bin", "Game.binder.bin"}, "Game.binder.bin", {}},
        {u"A.bin", {"A.bin", "B.bin", "G.bin"}, "A.bin", {}},  // unchanged
        {u"B", {"A.bin", "B.bin", "G.bin"}, "A.bin", {}},      // another item's
        {u"G", {"A.bin", "B.bin", "G.bin"}, "A.bin", {}},      // the unlisted seventh file's
        {u"../A", {"A.bin", "B.bin", "G.bin"}, "A.bin", {refused}},
        {u"", {"A.bin", "B.bin", "G.bin"}, "A.bin", {refused}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8FromUtf16(c.text));
        // The folder and messages are cleared each time, so no case sees another case's files or
        // texts.
        std::filesystem::remove_all(Folder());
        dialogs.messages.clear();
        OpenWith({u"A", u"B"}, 10, 0xAA);
        WriteAll(File(u"A"), std::vector<std::uint8_t>(10, 0x11));
        WriteAll(File(u"G"), {});
        profiles.profilePaths.push_back(File(u"G"));  // as a scan of seven records it

        model.ItemEdited(0, c.text);
        EXPECT_EQ(FolderContent(), c.files);
        EXPECT_EQ(ReadAll(Folder() / c.holdsA), std::vector<std::uint8_t>(10, 0x11));
        EXPECT_EQ(MessageTexts(), c.messages);
        EXPECT_EQ(ReadAll(File(u"B")), std::vector<std::uint8_t>(10, 0xAA));
        // In every case the rows are refilled from the store's names, even when nothing was
        // renamed.
        EXPECT_EQ(host.rows, profiles.profileNames);  // the list is filled anew
    }
}

TEST_F(ProfileManagerModelTest, ARenameTheFileSystemRefusesSaysFail) {
    OpenWith({u"A", u"B"});
    // A's file no longer exists, so the rename fails in the file system. The model shows "Fail"
    // with an empty title, and the refreshed list shows only B.
    std::filesystem::remove(File(u"A"));  // gone behind the window's back
    model.ItemEdited(0, u"C");
    EXPECT_EQ(dialogs.messages,
              (std::vector<std::pair<std::u16string, std::u16string>>{{u"Fail", u""}}));
    EXPECT_EQ(host.rows, Names{u"B"});

    // Now row 0 is B, and its file is removed too, so the rename fails again, this time with the
    // Chinese text.
    std::filesystem::remove(File(u"B"));
    state->languageId = LanguageId::Chinese;
    model.ItemEdited(0, u"C");
    EXPECT_EQ(dialogs.messages.back(), (std::pair<std::u16string, std::u16string>{u"失败", u""}));
}

TEST_F(ProfileManagerModelTest, SaveWritesTheSelectedProfileAlwaysAndExportsOnlyAfterOk) {
    OpenWith({u"A", u"B"}, 10060, 0x77);
    // Filling the image with 0x21 makes a correct save easy to tell apart from the 0x77 files.
    for (auto& byte : BytesOf(state->image)) {
        byte = 0x21;
    }
    const auto exported = data.path() / "export.bin";

    // Without a selection, Save shows its message and never opens the save dialog.
    Menu(ProfileMenuSave);
    EXPECT_EQ(MessageTexts(), Names{u"Please select a profile to Save\n"});
    EXPECT_TRUE(host.saveRequests.empty());

    Select(u"A");
    Menu(ProfileMenuSave);  // the dialog is cancelled: only the export is skipped
    ASSERT_EQ(host.saveRequests.size(), 1u);
    // The save dialog starts in the data folder with a .bin filter.
    EXPECT_EQ(host.saveRequests[0].initialFolder, data.path());
    EXPECT_EQ(host.saveRequests[0].filterName, u"bin Files(*.bin)");
    EXPECT_EQ(ReadAll(File(u"A")), ProfileBytes(*state));
    EXPECT_EQ(ReadAll(File(u"B")), std::vector<std::uint8_t>(10060, 0x77));
    EXPECT_EQ(FolderContent(), (Files{"A.bin", "B.bin"}));
    // data holds only Configure, so a cancelled export leaves no stray or temporary file beside
    // the profile folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data.path()),
                            std::filesystem::directory_iterator()),
              1);  // the profile folder alone
    // The list is redrawn once after the save.
    EXPECT_EQ(host.listRedraws, 1);

    // Changing memory before the second save shows that the profile and the export both get the
    // current configuration, not the earlier one.
    state->image.reportRate = 3;
    host.saveAnswer = exported;
    Menu(ProfileMenuSave);
    EXPECT_EQ(ReadAll(File(u"A")), ProfileBytes(*state));
    EXPECT_EQ(ReadAll(exported), ProfileBytes(*state));
    // Still only the first message, so the export raised no failure.
    EXPECT_EQ(MessageTexts(), Names{u"Please select a profile to Save\n"});  // no failure
}

// Temporary names beside the profile must not push a long name over the file system's limit.
TEST_F(ProfileManagerModelTest, AProfileWithAVeryLongNameSaves) {
    // 240 characters plus ".bin" give a 244-byte file name. Saving must leave a single file with
    // no temporary name left over.
    const std::u16string name(240, u'n');
    OpenWith({name});
    MakeConfigurationDistinct(*state);
    Select(name);
    Menu(ProfileMenuSave);
    EXPECT_EQ(ReadAll(File(name)), ProfileBytes(*state));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(FolderContent().size(), 1u);
}

TEST_F(ProfileManagerModelTest, LoadReadsTheChosenFileIntoMemoryAndTheSelectedProfile) {
    OpenWith({u"A"}, 10060, 0x77);
    const auto memoryBefore = ProfileBytes(*state);
    auto chosen = ProfileBytes(*state);
    // The chosen file is memory with its whole image set to 0x42 and record 0's assignKind set to
    // 3. The report rate then reads back as 0x42.
    std::fill(chosen.begin(), chosen.begin() + 10060, std::uint8_t{0x42});
    chosen[10060 + offsetof(KeyRecord, assignKind)] = 3;  // record 0
    const auto chosenFile = data.path() / "chosen.bin";
    WriteAll(chosenFile, chosen);

    Select(u"A");
    Menu(ProfileMenuLoad);  // the dialog is cancelled
    ASSERT_EQ(host.openRequests.size(), 1u);
    EXPECT_EQ(ProfileBytes(*state), memoryBefore);
    EXPECT_EQ(ReadAll(File(u"A")), std::vector<std::uint8_t>(10060, 0x77));
    // A cancelled dialog changes neither memory nor profile A, and Loaded stays false.
    EXPECT_FALSE(model.Loaded());

    host.openAnswer = data.path() / "missing.bin";
    Menu(ProfileMenuLoad);
    // A missing file gives "Cannot read <path>" with that path, and nothing changes.
    EXPECT_EQ(MessageTexts(), Names{u"Cannot read " + host.openAnswer->u16string()});
    EXPECT_EQ(ProfileBytes(*state), memoryBefore);
    EXPECT_EQ(ReadAll(File(u"A")), std::vector<std::uint8_t>(10060, 0x77));

    host.openAnswer = chosenFile;
    Menu(ProfileMenuLoad);
    EXPECT_TRUE(model.Loaded());
    EXPECT_EQ(state->image.reportRate, 0x42);
    EXPECT_EQ(state->keyRecords[0].assignKind, 3);
    // After a load, the selected profile A is rewritten with the new memory.
    EXPECT_EQ(ReadAll(File(u"A")), ProfileBytes(*state));

    // A file that holds the image only loads it; the key records stay as they were.
    host.openAnswer = data.path() / "image-only.bin";
    // A file of exactly 10060 bytes meets the length rule and holds a non-empty key map, so its
    // image is loaded.
    WriteAll(*host.openAnswer, std::vector<std::uint8_t>(10060, 0x43));
    Menu(ProfileMenuLoad);
    EXPECT_EQ(state->image.reportRate, 0x43);
    EXPECT_EQ(state->keyRecords[0].assignKind, 3);
    // The only message is the one from the missing file, so the image-only load raised none.
    EXPECT_EQ(dialogs.messages.size(), 1u);  // only the missing file's
}

// A file under 10060 bytes is refused as too short. A long enough file whose key map is empty is
// refused for that reason. Either way memory, profile A and Loaded stay as they were.
TEST_F(ProfileManagerModelTest, LoadRefusesAFileThatWouldLeaveTheKeyboardWithoutKeys) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::u16string english, chinese;  // after the file's path
    };
    const std::u16string empty =
        u" is not a usable profile: its key map is empty and would leave the keyboard without "
        u"keys; nothing was loaded.";
    const std::u16string emptyChinese =
        u" 不是可用的配置：其按键映射为空，会使键盘失去所有按键；未加载任何内容。";
    const std::u16string tooShort =
        u" is not a usable profile: it is shorter than a configuration (10060 bytes); nothing "
        u"was loaded.";
    const std::u16string tooShortChinese =
        u" 不是可用的配置：文件短于一份配置（10060 字节）；未加载任何内容。";
    std::vector<std::uint8_t> keysOnlyInTheRecords(206920, 0);
    // A non-zero byte in the record part does not count as a key, because the key-map check reads
    // only the image.
    keysOnlyInTheRecords[10060 + 5] = 0x41;
    const Case cases[] = {
        {"zeros.bin", std::vector<std::uint8_t>(206920, 0), empty, emptyChinese},
        {"keys-in-records.bin", keysOnlyInTheRecords, empty, emptyChinese},
        {"image-zeros.bin", std::vector<std::uint8_t>(10060, 0), empty, emptyChinese},
        {"short.bin", std::vector<std::uint8_t>(5000, 0x42), tooShort, tooShortChinese},
        {"one-short.bin", std::vector<std::uint8_t>(10059, 0x42), tooShort, tooShortChinese},
        {"nothing.bin", {}, tooShort, tooShortChinese},
    };
    OpenWith({u"A"}, 10060, 0x77);
    MakeConfigurationDistinct(*state);
    const auto memoryBefore = ProfileBytes(*state);
    Select(u"A");
    // Each case expects exactly one message: the file's path followed by the text in the current
    // language.
    for (const auto language : {LanguageId::English, LanguageId::Chinese}) {
        state->languageId = language;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            host.openAnswer = data.path() / c.name;
            WriteAll(*host.openAnswer, c.bytes);
            dialogs.messages.clear();
            Menu(ProfileMenuLoad);

            const std::u16string path = host.openAnswer->u16string();
            EXPECT_EQ(MessageTexts(),
                      Names{path + (language == LanguageId::Chinese ? c.chinese : c.english)});
            EXPECT_EQ(ProfileBytes(*state), memoryBefore);
            EXPECT_EQ(ReadAll(File(u"A")), std::vector<std::uint8_t>(10060, 0x77));
            EXPECT_FALSE(model.Loaded());
        }
    }
}

// Each case runs over A and B with nothing selected, so each menu command answers with its
// select-a-profile message in the active language and title.
TEST_F(ProfileManagerModelTest, EveryMessageInBothLanguages) {
    struct Case {
        std::function<void()> act;
        std::u16string english, chinese;
    };
    const Case cases[] = {
        {[&] { Menu(ProfileMenuCopy); }, u"Please select a profile to copy\n",
         u"请选择一个配置拷贝"},
        {[&] { Menu(ProfileMenuSave); }, u"Please select a profile to Save\n",
         u"请选择一个配置存储"},
        {[&] { Menu(ProfileMenuLoad); }, u"Please select a profile to Open\n",
         u"请选择一个配置打开"},
        {[&] { Menu(ProfileMenuDelete); }, u"Please select a profile to delete\n",
         u"请选择一个配置删除"},
        {[&] {
             // C to F join A and B to make six rows, so New is refused.
             OpenWith({u"C", u"D", u"E", u"F"});
             Click(NewButton);
         },
         u"Only Create Six Profile mostly\n", u"最多可以存储6个配置\n"},
        {[&] {
             // The folder is wiped so that A stands alone and the keep-one rule applies.
             std::filesystem::remove_all(Folder());
             OpenWith({u"A"});
             Click(DeleteButton);
         },
         u"Please keep a profile\n", u"请至少保留一个配置文件"},
        {[&] { model.ItemEdited(0, u"a/b"); },
         u"A profile name must not be empty or contain / or \\; the old name is kept.",
         u"配置名称不能为空，也不能包含 / 或 \\，已保留原名称。"},
    };
    // The folder is reset for each language, so both passes start from the same two files.
    for (const auto language : {LanguageId::English, LanguageId::Chinese}) {
        state->languageId = language;
        std::filesystem::remove_all(Folder());
        OpenWith({u"A", u"B"});
        for (const auto& c : cases) {
            dialogs.messages.clear();
            c.act();
            const bool chinese = language == LanguageId::Chinese;
            EXPECT_EQ(dialogs.messages,
                      (std::vector<std::pair<std::u16string, std::u16string>>{
                          {chinese ? c.chinese : c.english, chinese ? u"配置管理" : u"Profile"}}))
                << Utf8FromUtf16(c.english);
        }
        // B is written back beside the lone A, so Delete gets past the keep-one rule and asks its
        // question.
        OpenWith({u"B"});
        Select(u"A");
        Click(DeleteButton);
        EXPECT_EQ(dialogs.questions.back().first, language == LanguageId::Chinese
                                                      ? u"删除当前配置文件吗"
                                                      : u"Delete current profile ?");
    }
}

TEST_F(ProfileManagerModelTest, ClicksMenuAndPaint) {
    OpenWith({u"A"});
    const struct {
        Point at;
        int area;
    } hits[] = {
        {{248, 11}, ProfileManagerModel::AreaClose}, {{262, 24}, ProfileManagerModel::AreaClose},
        {{263, 24}, ProfileManagerModel::NoArea},    {{14, 576}, ProfileManagerModel::AreaNew},
        {{79, 624}, ProfileManagerModel::AreaNew},   {{184, 576}, ProfileManagerModel::AreaDelete},
        {{249, 625}, ProfileManagerModel::NoArea},   {OverList, ProfileManagerModel::NoArea}};
    for (const auto& hit : hits) {
        EXPECT_EQ(model.HitTest(hit.at.x, hit.at.y), hit.area) << hit.at.x << "," << hit.at.y;
    }

    // A right click outside the list shows no menu.
    model.RightButtonDown(5, 20);  // over the caption, not the list
    EXPECT_TRUE(host.menus.empty());
    Menu(ProfileMenuNew);
    ASSERT_EQ(host.menus.size(), 1u);
    // Only text and command are set here, so every expected item keeps the defaults and all five
    // items match as enabled.
    const auto enabled = [](std::u16string text, int command) {
        MenuItem item;
        item.text = std::move(text);
        item.command = command;
        return item;
    };
    EXPECT_EQ(
        host.menus[0],
        (std::vector<MenuItem>{enabled(u"New", ProfileMenuNew), enabled(u"Copy", ProfileMenuCopy),
                               enabled(u"Save", ProfileMenuSave), enabled(u"Load", ProfileMenuLoad),
                               enabled(u"Delete", ProfileMenuDelete)}));
    // Choosing New from the menu made Profile_1.
    EXPECT_EQ(host.rows, (Names{u"A", u"Profile_1"}));

    state->languageId = LanguageId::Chinese;
    std::vector<std::u16string> texts;
    // ContextMenu can be read directly, and it follows the current language without a right click.
    for (const auto& item : model.ContextMenu()) {
        texts.push_back(item.text);
    }
    EXPECT_EQ(texts, (Names{u"新建", u"复制", u"保存", u"加载", u"删除"}));

    RecordingCanvas canvas;
    model.Paint(canvas);
    // Only the caption, the close image and the New and Delete buttons are drawn. Without focus
    // there is no focus ring.
    EXPECT_EQ(canvas.calls, (std::vector<std::string>{
                                "text 配置 10,10 h15", "image button-close-normal.png 247,10",
                                "image New.png 13,575", "text 新建 30,578 h16",
                                "image Delete.png 183,575", "text 删除 200,578 h16"}));

    // The close button closes the window with Ok.
    Click(CloseButton);
    EXPECT_EQ(host.closed, ProfileManagerClose::Ok);
}

}  // namespace
}  // namespace zentrik::testing
