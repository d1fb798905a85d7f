/*
 * Builds a ProfileManagerModel over a fresh temporary data folder and a scripted host, so that
 * tests can drive the profile window without a real one. The fake host records what the model
 * pushes to it (rows, selection, window position, menus, file requests, close result) and answers
 * the model's questions from the scripted fields menuAnswer, saveAnswer and openAnswer. The
 * helpers write profile files into data/Configure, open the model, pick rows by their shown name,
 * click window points and choose menu commands. Select only works after an Open has filled
 * host.rows.
 */
#pragma once
// The profile window's model with a scripted window around it, over a data folder of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Text.h"
#include "support/FakePlatform.h"
#include "support/Files.h"
#include "support/TempFolder.h"
#include "windows/ProfileManagerModel.h"

namespace zentrik::testing {

class FakeProfileManagerHost final : public ProfileManagerHost {
  public:
    void SetProfileRows(const std::vector<std::u16string>& names,
                        std::optional<std::size_t> selected) override {
        rows = names;
        selection = selected;
    }
    void RedrawList() override { ++listRedraws; }
    void MoveWindow(Point topLeft) override { position = topLeft; }
    // Every menu shown is kept for inspection; while menuAnswer is unset the model gets nullopt,
    // as if nothing was chosen.
    std::optional<int> ShowContextMenu(const std::vector<MenuItem>& items) override {
        menus.push_back(items);
        return menuAnswer;
    }
    // Requests are kept so tests can check their folder and filter; an unset answer reads as a
    // cancelled dialog.
    std::optional<std::filesystem::path> ChooseSaveFile(
        const ProfileFileRequest& request) override {
        saveRequests.push_back(request);
        return saveAnswer;
    }
    std::optional<std::filesystem::path> ChooseOpenFile(
        const ProfileFileRequest& request) override {
        openRequests.push_back(request);
        return openAnswer;
    }
    void Close(ProfileManagerClose result) override { closed = result; }

    int listRedraws = 0;
    std::vector<std::u16string> rows;
    std::optional<std::size_t> selection;
    std::optional<Point> position;
    std::vector<std::vector<MenuItem>> menus;
    std::optional<int> menuAnswer;
    std::vector<ProfileFileRequest> saveRequests, openRequests;
    std::optional<std::filesystem::path> saveAnswer, openAnswer;
    std::optional<ProfileManagerClose> closed;
};

using Names = std::vector<std::u16string>;

// Window coordinates inside the click areas and over the list.
namespace profile_window {
// CloseButton falls inside the close area 248..262 x 11..24, and NewButton and DeleteButton inside
// their buttons. OverList is a point where HitTest finds no area, but a right click there still
// counts as over the list.
inline constexpr Point CloseButton{255, 18}, NewButton{40, 600}, DeleteButton{200, 600},
    OverList{100, 300};
}  // namespace profile_window
using namespace profile_window;

class ProfileManagerFixture : public ::testing::Test {
  protected:
    std::filesystem::path Folder() const { return data.path() / "Configure"; }
    // The name is converted to UTF-8 and always gets ".bin" added, so a name that already ends in
    // ".bin" gets the suffix twice.
    std::filesystem::path File(const std::u16string& name) const {
        return Folder() / (Utf8FromUtf16(name) + ".bin");
    }
    // Profile files of `size` bytes of `fill`, then the window opened.
    void OpenWith(std::initializer_list<std::u16string> names, std::size_t size = 10060,
                  std::uint8_t fill = 0) {
        std::filesystem::create_directories(Folder());
        for (const auto& name : names) {
            WriteAll(File(name), std::vector<std::uint8_t>(size, fill));
        }
        // An empty main-window rectangle places the window at (-1, -1).
        model.Open({});
    }
    // The file names in the profile folder, sorted.
    std::vector<std::string> FolderContent() const {
        std::vector<std::string> names;
        std::error_code error;
        // With the error_code overload, a missing or unlistable folder gives an empty list instead
        // of throwing.
        for (const auto& entry : std::filesystem::directory_iterator(Folder(), error)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    void Select(std::u16string_view name) {
        const auto& rows = host.rows;
        const auto at = std::find(rows.begin(), rows.end(), name);
        // The name must be one of the shown rows, which are at most six. The ASSERT only leaves
        // this helper, so the test goes on after a failure.
        ASSERT_NE(at, rows.end());
        model.ProfileSelected(static_cast<std::size_t>(at - rows.begin()));
    }
    void Click(Point at) { model.LeftButtonUp(at.x, at.y); }
    void Menu(int command) {
        // The answer is set before the right click because the model asks the host for its choice
        // inside RightButtonDown.
        host.menuAnswer = command;
        model.RightButtonDown(OverList.x, OverList.y);
    }
    std::vector<std::u16string> MessageTexts() const {
        std::vector<std::u16string> texts;
        for (const auto& message : dialogs.messages) {
            texts.push_back(message.first);
        }
        return texts;
    }

    TempFolder data;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    ProfileStore profiles;
    FakeProfileManagerHost host;
    FakeDialogs dialogs;
    // The model is declared last so that state, profiles, host, dialogs and the temporary folder
    // all exist before it is built from references to them.
    ProfileManagerModel model{*state, profiles, data.path(), host, dialogs};
};

}  // namespace zentrik::testing
