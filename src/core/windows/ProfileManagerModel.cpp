/*
 * Drives the profile window without its toolkit: the view forwards clicks, right presses, list
 * selections and in-place edits here. The model answers by scanning the profile folder, moving
 * profile files between disk and the image and key records in memory, and asking the host to
 * refill, redraw, move or close. Open sets the profile folder that every scan uses. Each refill
 * through RebuildList clears the selection, so commands read the selected path before refilling.
 */
#include "windows/ProfileManagerModel.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace zentrik {

// A main window at (100, 50) puts the profile window at (99, 49).
Point ProfileWindowPosition(const Rect& mainWindow) {
    return {mainWindow.left - 1, mainWindow.top - 1};
}

ProfileManagerModel::ProfileManagerModel(AppState& state, ProfileStore& profileStore,
                                         std::filesystem::path dataFolder, ProfileManagerHost& host,
                                         Dialogs& dialogs)
    : state_(state),
      profiles_(profileStore),
      dataFolder_(std::move(dataFolder)),
      host_(host),
      dialogs_(dialogs) {}

// The folder is derived from the data folder before RebuildList scans it, and loaded_ starts false
// for each opening.
void ProfileManagerModel::Open(const Rect& mainWindow) {
    loaded_ = false;
    profiles_.profileFolder = ProfileFolderOf(dataFolder_);
    host_.MoveWindow(ProfileWindowPosition(mainWindow));
    RebuildList();
}

// Indices may move after a rescan, so the selection is dropped and the host gets the rows with
// nothing selected.
void ProfileManagerModel::RebuildList() {
    profiles_.Scan();
    selected_.reset();
    host_.SetProfileRows(profiles_.profileNames, selected_);
}

// Returns the index of the first click area holding the point, which equals its Area code; (250,
// 15) gives AreaClose. The list is not in the table, so it is never returned here.
int ProfileManagerModel::HitTest(int x, int y) const {
    for (std::size_t area = 0; area < ClickAreas.size(); ++area) {
        if (ClickAreas[area].Contains(x, y)) {
            return static_cast<int>(area);
        }
    }
    return NoArea;
}

void ProfileManagerModel::LeftButtonUp(int x, int y) {
    switch (HitTest(x, y)) {
        case AreaClose:
            // The close button ends the run with Ok; no click area gives Cancel.
            host_.Close(ProfileManagerClose::Ok);
            break;
        case AreaNew:
            New();
            break;
        case AreaDelete:
            Delete();
            break;
        default:
            break;
    }
}

bool ProfileManagerModel::OverList(int x, int y) {
    return ProfileListPlacement.Contains(x, y);
}

void ProfileManagerModel::RightButtonDown(int x, int y) {
    if (!OverList(x, y)) {
        return;
    }
    if (const auto command = host_.ShowContextMenu(ContextMenu())) {
        RunMenuCommand(*command);
    }
}

void ProfileManagerModel::ProfileSelected(std::optional<std::size_t> item) {
    // An index past the listed names counts as no selection, so SelectedPath indexes only listed
    // paths.
    if (item && *item >= profiles_.profileNames.size()) {
        item.reset();
    }
    selected_ = item;
}

void ProfileManagerModel::RunMenuCommand(int command) {
    switch (command) {
        case ProfileMenuNew:
            New();
            break;
        case ProfileMenuCopy:
            Copy();
            break;
        case ProfileMenuSave:
            Save();
            break;
        case ProfileMenuLoad:
            Load();
            break;
        case ProfileMenuDelete:
            Delete();
            break;
        default:
            break;
    }
}

bool ProfileManagerModel::NameTaken(std::u16string_view name) const {
    const auto& names = profiles_.profileNames;
    if (std::find(names.begin(), names.end(), name) != names.end()) {
        return true;
    }
    // Also a file the list does not show (a folder of that name, or one whose name differs only
    // in letter case on a file system that ignores case): it must not be overwritten.
    std::error_code error;
    // An error while checking also counts as taken, so a doubtful name is skipped rather than
    // overwritten.
    return std::filesystem::exists(ProfilePath(profiles_.profileFolder, name), error) || error;
}

void ProfileManagerModel::New() {
    // The limit is checked before the folder is created or a name is sought.
    if (profiles_.profileNames.size() >= ProfileListLimit) {
        Message(u"Only Create Six Profile mostly\n", u"最多可以存储6个配置\n");
        return;
    }
    std::error_code ignored;  // a folder that cannot be made shows as a failed write
    std::filesystem::create_directories(profiles_.profileFolder, ignored);
    const auto name = MakeNewProfileName([this](std::u16string_view n) { return NameTaken(n); });
    if (!name) {
        TellUnsearchableFolder();
        return;
    }
    const auto file = ProfilePath(profiles_.profileFolder, *name);
    // The write result is kept so the list is refilled first, showing any file that did get made,
    // and the failure is told after.
    const bool written =
        WriteProfile(file, state_.image, state_.keyRecords) == FileWriteResult::Written;
    RebuildList();
    if (!written) {
        TellFile(u"Cannot write ", u"无法写入 ", file);
    }
}

void ProfileManagerModel::Copy() {
    if (!selected_) {
        Message(u"Please select a profile to copy\n", u"请选择一个配置拷贝");
        return;
    }
    // At the limit Copy returns without a message, unlike New.
    if (profiles_.profileNames.size() >= ProfileListLimit) {
        return;
    }
    // Copied out of the table, since RebuildList rescans it and the read-failure message below
    // still names the source.
    const auto source = SelectedPath();
    const auto name =
        MakeCopyName(Chinese() ? u"复制 " : u"Copy of ", profiles_.profileNames[*selected_],
                     [this](std::u16string_view n) { return NameTaken(n); });
    if (!name) {
        TellUnsearchableFolder();
        return;
    }
    const auto file = ProfilePath(profiles_.profileFolder, *name);
    const ProfileCopy copy = CopyProfile(source, file);
    RebuildList();
    if (copy == ProfileCopy::SourceUnreadable) {
        TellFile(u"Cannot read ", u"无法读取 ", source);
    } else if (copy == ProfileCopy::WriteFailed) {
        TellFile(u"Cannot write ", u"无法写入 ", file);
    }
}

void ProfileManagerModel::Save() {
    if (!selected_) {
        Message(u"Please select a profile to Save\n", u"请选择一个配置存储");
        return;
    }
    const auto exported = host_.ChooseSaveFile(FileRequest());
    // The selected profile is written whether or not the dialog was cancelled; each failing file
    // gets its own message and the loop goes on.
    std::vector<std::filesystem::path> files{SelectedPath()};
    if (exported) {
        files.push_back(*exported);
    }
    for (const auto& file : files) {
        if (WriteProfile(file, state_.image, state_.keyRecords) != FileWriteResult::Written) {
            TellFile(u"Cannot write ", u"无法写入 ", file);
        }
    }
    // No rescan here, so the selection survives.
    host_.RedrawList();
}

void ProfileManagerModel::Load() {
    if (!selected_) {
        Message(u"Please select a profile to Open\n", u"请选择一个配置打开");
        return;
    }
    const auto chosen = host_.ChooseOpenFile(FileRequest());
    if (!chosen) {
        return;
    }
    // A refused file leaves loaded_ false and writes nothing; the message text comes from
    // ProfileLoadProblem.
    if (const ProfileLoad load = ReadProfile(*chosen, state_.image, state_.keyRecords);
        load != ProfileLoad::Loaded) {
        const ProfileText problem = ProfileLoadProblem(*chosen, load);
        Message(problem.english, problem.chinese);
        return;
    }
    // Set before the write into the profile, so the caller learns memory was replaced even when
    // that write fails.
    loaded_ = true;
    if (WriteProfile(SelectedPath(), state_.image, state_.keyRecords) != FileWriteResult::Written) {
        TellFile(u"Cannot write ", u"无法写入 ", SelectedPath());
    }
    host_.RedrawList();
}

void ProfileManagerModel::Delete() {
    // Checked before the selection, so with one profile left this message wins even when nothing
    // is selected.
    if (profiles_.profileNames.size() == 1) {
        Message(u"Please keep a profile\n", u"请至少保留一个配置文件");
        return;
    }
    if (!selected_) {
        Message(u"Please select a profile to delete\n", u"请选择一个配置删除");
        return;
    }
    if (dialogs_.AskOkCancel(Chinese() ? u"删除当前配置文件吗" : u"Delete current profile ?",
                             Chinese() ? u"配置管理" : u"Profile") != Answer::Ok) {
        return;
    }
    const auto file = SelectedPath();
    const bool deleted = DeleteProfile(file);
    RebuildList();
    if (!deleted) {
        TellFile(u"Cannot delete ", u"无法删除 ", file);
    }
}

void ProfileManagerModel::ItemEdited(std::size_t item, std::u16string_view text) {
    // A stale item index only refills the list, dropping the edit.
    if (item >= profiles_.profileNames.size()) {
        RebuildList();
        return;
    }
    const std::u16string fileName = RenamedFileName(text);
    if (!IsProfileFileName(fileName)) {
        RebuildList();
        Message(u"A profile name must not be empty or contain / or \\; the old name is kept.",
                u"配置名称不能为空，也不能包含 / 或 \\，已保留原名称。");
        return;
    }
    const auto target = PathInFolder(profiles_.profileFolder, fileName);
    const auto& paths = profiles_.profilePaths;
    // A name already on the list, the item's own included, renames nothing.
    if (std::find(paths.begin(), paths.end(), target) != paths.end()) {
        RebuildList();  // the edit is undone
        return;
    }
    // The list is refilled whatever the rename's result, so it shows the folder as it now is.
    const ProfileRename rename = RenameProfile(paths[item], target);
    RebuildList();
    if (rename == ProfileRename::Failed) {
        dialogs_.Message(Chinese() ? u"失败" : u"Fail", u"");
    }
}

ProfileFileRequest ProfileManagerModel::FileRequest() const {
    ProfileFileRequest request;
    // Only the folder is set; extension, initial name and filter keep their .bin defaults.
    request.initialFolder = dataFolder_;
    return request;
}

void ProfileManagerModel::Message(std::u16string_view english, std::u16string_view chinese) {
    dialogs_.Message(std::u16string(Chinese() ? chinese : english),
                     Chinese() ? u"配置管理" : u"Profile");
}

void ProfileManagerModel::TellFile(std::u16string_view english, std::u16string_view chinese,
                                   const std::filesystem::path& file) {
    // The path text follows the prefix in both languages, e.g. "Cannot write " plus the file's
    // path.
    Message(std::u16string(english) + PathText(file), std::u16string(chinese) + PathText(file));
}

void ProfileManagerModel::TellUnsearchableFolder() {
    const std::u16string folder = PathText(profiles_.profileFolder);
    Message(u"Cannot search " + folder + u"; no profile was made.",
            u"无法搜索 " + folder + u"；未创建任何配置。");
}

}  // namespace zentrik
