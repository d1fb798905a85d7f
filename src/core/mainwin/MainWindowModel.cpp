/*
 * Turns the main window's mouse input into commands and keeps the panel's state. MouseMove,
 * LeftButtonDown and LeftButtonUp run each position through HitTestPanel, and RunCommand then acts
 * on the hit code it returns. The button table, the three sliders and their last-seen positions
 * are shared by the constructor, hit testing and OnSliderChanged. A slider writes to state_.image
 * only when its position differs from the last one seen. Save, Cancel, Close and the restores work
 * through engine_, which may be null. While ReadingKeyboard holds, edits are refused.
 */
#include "mainwin/MainWindowModel.h"

#include <cctype>

#include "base/Text.h"
#include "config/KeyRecord.h"

namespace zentrik {

namespace {

// These slots index sliders_, lastSliderPositions_ and sliderWindows_ alike.
enum SliderSlot { SpeedSlot = 0, BrightnessSlot = 1, ReportSlot = 2 };

// Both ends are inclusive.
bool Within(int value, int low, int high) {
    return value >= low && value <= high;
}

}  // namespace

// A record's index is the hit code HitTestPanel returns for it, for records 0 to 7 and 14 to 17.
// Records 9 to 12 and 18 to 21 depend on the layout and are filled on every hit test; any record
// not set stays zeroed.
ButtonTable InitialButtonTable() {
    ButtonTable table{};
    table[0] = {936, 5, 952, 20};
    table[1] = {957, 5, 973, 20};
    table[2] = {978, 5, 994, 20};
    table[3] = {28, 158, 248, 173};
    table[4] = {29, 197, 64, 212};
    table[5] = {79, 197, 114, 212};
    table[6] = {129, 197, 164, 212};
    table[7] = {179, 197, 214, 212};
    table[14] = {19, 605, 89, 633};
    table[15] = {800, 605, 857, 635};
    table[16] = {861, 605, 918, 635};
    table[17] = {923, 605, 980, 635};
    return table;
}

MainWindowModel::MainWindowModel(AppState& state, MainWindowHost& host, Dialogs& dialogs,
                                 Shell& shell, std::filesystem::path updater)
    : state_(state),
      host_(host),
      dialogs_(dialogs),
      shell_(shell),
      updater_(std::move(updater)),
      buttons_(InitialButtonTable()) {
    sliders_[SpeedSlot].notifyId = SpeedSliderId;
    // Speed runs 0 to 9 and keeps the slider's own starting position. Brightness runs 0 to 50 and
    // the report rate 0 to 3, both starting at 1.
    sliders_[SpeedSlot].SetRange(0, 9);
    sliders_[BrightnessSlot].notifyId = BrightnessSliderId;
    sliders_[BrightnessSlot].SetRange(0, 50);
    sliders_[BrightnessSlot].SetPosition(1);
    sliders_[ReportSlot].notifyId = ReportRateSliderId;
    sliders_[ReportSlot].SetRange(0, 3);
    sliders_[ReportSlot].SetPosition(1);
    for (std::size_t index = 0; index < sliders_.size(); ++index) {
        sliders_[index].UpdateThumb();
        // What the program set is what the slider was last seen at, so a first press anywhere
        // else counts.
        lastSliderPositions_[index] = sliders_[index].position;
    }
    sliderWindows_[SpeedSlot] = {28, 303, SliderTrackWidth, SliderTrackHeight, true};
    sliderWindows_[BrightnessSlot] = {28, 260, SliderTrackWidth, SliderTrackHeight, true};
    sliderWindows_[ReportSlot] = {28, 530, SliderTrackWidth, SliderTrackHeight, true};
}

// Any id other than the speed and brightness ids maps to the report-rate slot.
int MainWindowModel::SliderIndex(int id) const {
    switch (id) {
        case SpeedSliderId:
            return SpeedSlot;
        case BrightnessSliderId:
            return BrightnessSlot;
        default:
            return ReportSlot;
    }
}

BitSlider& MainWindowModel::Slider(int id) {
    return sliders_[SliderIndex(id)];
}

const BitSlider& MainWindowModel::Slider(int id) const {
    return sliders_[SliderIndex(id)];
}

const MainWindowModel::SliderWindow& MainWindowModel::SliderPlacement(int id) const {
    return sliderWindows_[SliderIndex(id)];
}

// The layout-dependent records are refreshed first, because sections above them can move them. The
// tests then run in a fixed order and the first match wins, so the order decides between
// overlapping boxes.
int MainWindowModel::HitTestPanel(int x, int y) {
    const auto layout = Layout();
    const int c = layout.c;
    buttons_[18] = {19, 110, 261, 130};
    buttons_[9] = {19, c + 120, 259, c + 138};
    buttons_[19] = {19, layout.gy, 261, layout.gy + 20};
    buttons_[10] = {layout.gx + 15, layout.gy + 33, layout.gx + 25, layout.gy + 42};
    buttons_[11] = {88, layout.gy + 33, 115, layout.gy + 42};
    buttons_[20] = {19, layout.ry, 261, layout.ry + 20};
    buttons_[12] = {layout.rx + 9, layout.ry + 28, layout.rx + 229, layout.ry + 44};
    buttons_[21] = {19, layout.py, 261, layout.py + 20};

    for (int record = 0; record <= 2; ++record) {
        if (buttons_[record].Contains(x, y)) {
            return record;
        }
    }
    if (buttons_[18].Contains(x, y)) {
        return HitLightHeader;
    }
    if (!sections.lightCollapsed) {
        // The Keymap and DIY radios are tested only for DIY effects and only while the light
        // section is open.
        if (state_.image.lightEffect >= FirstDiyEffect) {
            if (Within(x, 28, 42) && Within(y, 200, 214)) {
                return HitKeymapRadio;
            }
            if (Within(x, 130, 144) && Within(y, 200, 214)) {
                return HitDiyRadio;
            }
        }
        for (int record = 3; record <= 7; ++record) {
            if (buttons_[record].Contains(x, y)) {
                return record;
            }
        }
        if (buttons_[9].Contains(x, y)) {
            return HitMacroButton;
        }
        // Swatch k returns 21 + k, so swatch 1 gives 22; RunCommand subtracts 21 again.
        for (int k = 1; k <= 8; ++k) {
            if (Within(x, 28 + 25 * (k - 1), 48 + 25 * (k - 1)) && Within(y, 223, 243)) {
                return 21 + k;
            }
        }
    } else if (buttons_[9].Contains(x, y)) {
        return HitMacroButton;
    }
    if (!sections.gameCollapsed) {
        if (buttons_[10].Contains(x, y)) {
            return HitGameOn;
        }
        if (buttons_[11].Contains(x, y)) {
            return HitGameOff;
        }
        if (buttons_[19].Contains(x, y)) {
            return HitGameHeader;
        }
        if (Within(x, layout.gx + 145, layout.gx + 155) &&
            Within(y, layout.gy + 33, layout.gy + 42)) {
            return HitWinLockOn;
        }
        if (Within(x, 218, 245) && Within(y, layout.gy + 33, layout.gy + 42)) {
            return HitWinLockOff;
        }
    } else if (buttons_[19].Contains(x, y)) {
        return HitGameHeader;
    }
    // The response box counts only while its section is open, but the response and report headers
    // are always tested.
    if (!sections.responseCollapsed && buttons_[12].Contains(x, y)) {
        return HitResponseBox;
    }
    if (buttons_[20].Contains(x, y)) {
        return HitResponseHeader;
    }
    if (buttons_[21].Contains(x, y)) {
        return HitReportHeader;
    }
    for (int record = 14; record <= 17; ++record) {
        if (buttons_[record].Contains(x, y)) {
            return record;
        }
    }
    // The logo hit returns HitLogo, which RunCommand ignores.
    if (Within(x, 19, 261) && Within(y, 32, 102)) {
        return HitLogo;
    }
    return NoHit;
}

void MainWindowModel::MouseMove(int x, int y, bool leftButtonHeld) {
    // A move without the button held clears any press that was left behind.
    if (!leftButtonHeld) {
        buttonDown = false;
    }
    if (effectListOpen) {
        EffectListHover(x, y);
    } else if (responseListOpen) {
        ResponseListHover(x, y);
    } else {
        const int hit = HitTestPanel(x, y);
        if (hit != NoHit) {
            hoverButton = static_cast<std::uint8_t>(hit);
        } else if (hoverButton != 0xFF) {
            hoverButton = 0xFF;
            host_.Repaint();
        }
    }

    const auto key = FindKeyAt(x, y, diyMode);
    // Dragging from empty window space starts a window drag. Dragging from a panel button, a key
    // or an open list does not.
    if (buttonDown && HitTestPanel(x, y) == NoHit && !key && !effectListOpen && !responseListOpen) {
        host_.StartWindowDrag();
    }

    // The lit key follows the pointer, and repainting happens only when it changes. When no key is
    // under the pointer, a panel button or a list hover row still triggers a repaint.
    const std::uint8_t k = key ? static_cast<std::uint8_t>(*key) : NoKey;
    state_.assign.selectedKey = k;
    if (k != lastHoverKey) {
        lastHoverKey = k;
        host_.Repaint();
    } else if (k == NoKey && (HitTestPanel(x, y) != NoHit || effectListHoverRow != 0xFF ||
                              responseListHoverRow != 0xFF)) {
        host_.Repaint();
    }
}

void MainWindowModel::LeftButtonDown(int, int) {
    buttonDown = true;
}

// Each release goes to one place only, in this order: an open list, the help menu, the wait for
// the keyboard's settings, or the panel and the key picture. The window is repainted after every
// release.
void MainWindowModel::LeftButtonUp(int x, int y) {
    if (effectListOpen) {
        EffectListClick(x, y);
    } else if (responseListOpen) {
        ResponseListClick(x, y);
    } else if (helpOpen) {
        HelpClick(x, y);
    } else if (ReadingKeyboard()) {
        // Until the keyboard's settings are in, only the window itself can be handled: an edit
        // now would be overwritten by them.
        const int hit = HitTestPanel(x, y);
        if (hit == HitClose || hit == HitMinimise || hit == HitHelp) {
            RunCommand(hit);
        }
    } else {
        // A release over a key runs the panel command for that spot as well; then, in DIY mode,
        // the key is painted, otherwise its assignment opens.
        RunCommand(HitTestPanel(x, y));
        const auto key = FindKeyAt(x, y, diyMode);
        state_.assign.selectedKey = key ? static_cast<std::uint8_t>(*key) : NoKey;
        if (key) {
            if (diyMode) {
                PaintDiyKey(*key);
            } else {
                host_.OpenKeyAssignment(*key);
            }
        }
    }
    host_.Repaint();
}

void MainWindowModel::RunCommand(int hit) {
    switch (hit) {
        case HitHelp:
            helpOpen = !helpOpen;
            break;
        case HitMinimise:
            host_.HideWindow();
            break;
        case HitClose:
            Close();
            break;
        case HitEffectBox:
            OpenEffectList();
            break;
        case HitDirection1:
        case HitDirection1 + 1:
        case HitDirection1 + 2:
        case HitDirection1 + 3:
            DirectionClick(hit - HitDirection1 + 1);
            break;
        case HitMacroButton:
            host_.OpenMacroManager();
            break;
        case HitGameOn:
        case HitGameOff:
            GameModeClick(hit == HitGameOn);
            break;
        case HitResponseBox:
            responseListOpen = true;
            break;
        case HitProfile:
            host_.OpenProfileManager();
            break;
        case HitFactoryReset:
            FactoryReset();
            break;
        case HitCancel:
            Cancel();
            break;
        case HitSave:
            Save();
            break;
        case HitLightHeader:
            // Only these two toggles repaint here. The others rely on the repaint at the end of
            // LeftButtonUp.
            sections.lightCollapsed = !sections.lightCollapsed;
            host_.Repaint();
            break;
        case HitGameHeader:
            sections.gameCollapsed = !sections.gameCollapsed;
            break;
        case HitResponseHeader:
            sections.responseCollapsed = !sections.responseCollapsed;
            break;
        case HitReportHeader:
            sections.reportCollapsed = !sections.reportCollapsed;
            host_.Repaint();
            break;
        case HitWinLockOn:
        case HitWinLockOff:
            WinLockClick(hit == HitWinLockOn);
            break;
        case HitKeymapRadio:
        case HitDiyRadio:
            diyMode = hit == HitDiyRadio;
            break;
        default:
            // Hit codes HitSwatch1 to HitSwatch1 + 7 reach SwatchClick as colour numbers 1 to 8.
            if (hit >= HitSwatch1 && hit <= HitSwatch1 + 7) {
                SwatchClick(hit - 21);
            }
            break;  // the logo area and empty space do nothing
    }
}

void MainWindowModel::HelpClick(int x, int y) {
    // Menu rows are 25 pixels from y 22: y 22 to 46 is row 0 and y 47 to 71 is row 1. Row 1 starts
    // the updater only when the keyboard's firmware major is at least 1 and the updater's is above
    // 1. Any click closes the menu.
    if (Within(x, 830, 996) && Within(y, 22, 99)) {
        const int row = (y - 22) / 25;
        if (row == 0) {
            shell_.OpenUrl(std::string(HomePageAddress));
        } else if (row == 1 && state_.deviceFirmwareVersion.major >= 1 &&
                   state_.updaterFirmware.major > 1) {
            shell_.Start(updater_.u16string());
        }
    }
    helpOpen = false;
}

void MainWindowModel::Save() {
    // Without an engine, nothing is saved and no message is shown.
    if (!engine_) {
        return;
    }
    host_.SetWaitCursor(true);
    const SaveResult result = engine_->Save();
    host_.SetWaitCursor(false);
    if (!result.Succeeded()) {
        dialogs_.Message(Utf16FromUtf8(DescribeSaveResult(result)), u"Save");
    }
}

void MainWindowModel::Cancel() {
    host_.HideWindow();
    // The snapshot is copied back into state_, and the key-modified flags and the DIY mode are
    // worked out again from it. Only then is the keymap written.
    RestoreFromSnapshot(state_);
    RecomputeKeyModifiedFlags(state_.image, state_.keyRecords, state_.keyModifiedFlags);
    diyMode = state_.image.lightEffect >= FirstDiyEffect;
    if (engine_) {
        engine_->SaveKeymap(state_.image, state_.keyRecords);
    }
}

void MainWindowModel::FactoryReset() {
    const bool chinese = Chinese();
    if (dialogs_.AskOkCancel(
            chinese ? u"确认恢复至出厂设置吗？" : u"Confirm to return Factory Setting?",
            chinese ? u"出厂设置" : u"Factory Setting") != Answer::Ok) {
        return;
    }
    host_.SetWaitCursor(true);
    diyMode = false;
    // Every section collapses before the engine runs. Without an engine, the outcome NotTaken is
    // reported in a message.
    sections = {true, true, true, true};
    const FactoryResetOutcome outcome =
        engine_ ? engine_->RestoreFactorySettings() : FactoryResetOutcome::NotTaken;
    host_.SetWaitCursor(false);
    if (outcome != FactoryResetOutcome::Done) {
        dialogs_.Message(DescribeFactoryReset(outcome, state_.languageId),
                         chinese ? u"出厂设置" : u"Factory Setting");
    }
}

void MainWindowModel::RestorePreviousSettings() {
    if (!engine_) {
        return;
    }
    const bool chinese = Chinese();
    const std::u16string caption = chinese ? u"恢复之前的设置" : u"Restore previous settings";
    if (dialogs_.AskOkCancel(chinese ? u"将键盘恢复为上次更改之前的设置吗？"
                                     : u"Restore the keyboard's settings from before the last "
                                       u"change?",
                             caption) != Answer::Ok) {
        return;
    }
    const BackupLoad load = host_.LoadNewestBackup();
    // Any status other than Loaded is shown and nothing else changes. In Chinese, Unusable names
    // the backup, and every other status says there is nothing to restore.
    if (load.status != BackupLoad::Status::Loaded) {
        std::u16string text;
        if (chinese) {
            text = load.status == BackupLoad::Status::Unusable
                       ? u"备份 " + Utf16FromUtf8(load.id) + u" 无法使用，设置保持不变。"
                       : std::u16string(u"没有可以恢复的设置。");
        } else {
            text = Utf16FromUtf8(DescribeBackupLoad(load)) + u".";
            // The English description gets its first letter upper-cased; the added period keeps
            // the text from being empty.
            text[0] = static_cast<char16_t>(std::toupper(text[0]));
        }
        dialogs_.Message(text, caption);
        return;
    }
    // After a successful load, the mode and the sliders are taken from state_.image.
    diyMode = state_.image.lightEffect >= FirstDiyEffect;
    // The sliders show the restored values, or the next paint would copy the old ones back.
    SetSliderPositions(state_.image.lightBrightness, state_.image.lightSpeed,
                       state_.image.reportRate);
    // The note is set before Save so that the engine has it while saving.
    engine_->NoteNextBackup("restore of backup " + load.id);
    Save();
    host_.Repaint();
}

void MainWindowModel::ToggleStartAtLogin() {
    const bool on = !host_.StartsAtLogin();
    // An empty problem text means the change took effect.
    const std::string problem = host_.SetStartAtLogin(on);
    if (!problem.empty()) {
        dialogs_.Message((Chinese() ? u"无法更改开机启动：" : u"Start at login was not changed: ") +
                             Utf16FromUtf8(problem),
                         Chinese() ? u"开机启动" : u"Start at login");
    }
}

void MainWindowModel::Close() {
    if (engine_) {
        // The snapshot pair is written, not the edited image, so a close keeps the settings as of
        // the last snapshot.
        engine_->SaveKeymap(state_.snapshot, state_.keyRecordSnapshot);
    }
    host_.CloseWindow();
}

void MainWindowModel::SetSliderPositions(std::uint8_t brightness, std::uint8_t speed,
                                         std::uint8_t reportRate) {
    sliders_[BrightnessSlot].SetPosition(brightness);
    sliders_[SpeedSlot].SetPosition(speed);
    sliders_[ReportSlot].SetPosition(reportRate);
    // A position the program sets is one the image already holds, so a later press that moves
    // a slider back to where it stood before must count as a change.
    for (std::size_t index = 0; index < sliders_.size(); ++index) {
        sliders_[index].UpdateThumb();
        lastSliderPositions_[index] = sliders_[index].position;
    }
}

void MainWindowModel::StartupReadFinished(StartupReadOutcome outcome) {
    if (outcome == StartupReadOutcome::Read) {
        return;
    }
    dialogs_.Message(
        u"The keyboard stopped answering while its settings were read. The window shows the "
        u"settings last saved on this computer.",
        u"Velmora Zentrik Gaming Keyboard");
}

void MainWindowModel::StateFileUnwritable(const std::filesystem::path& file) {
    // Only the first failure is reported for the life of this model.
    if (keymapUnwritable) {
        return;
    }
    keymapUnwritable = true;
    dialogs_.Message(u"Cannot write " + file.u16string() +
                         u".\nSettings are saved to the keyboard but not kept on this computer.",
                     u"Velmora Zentrik Gaming Keyboard");
}

bool MainWindowModel::ReadingKeyboard() const {
    return engine_ != nullptr && engine_->StartupReadPending();
}

// JumpTo takes the pixel x of the press. The change goes through OnSliderChanged like any other.
void MainWindowModel::SliderPress(int id, int x) {
    if (ReadingKeyboard()) {
        return;
    }
    auto& slider = Slider(id);
    slider.JumpTo(x);
    slider.UpdateThumb();
    OnSliderChanged(id);
}

void MainWindowModel::SliderDrag(int id, int x) {
    SliderPress(id, x);
}

void MainWindowModel::OnSliderChanged(int id) {
    const int index = SliderIndex(id);
    const int position = sliders_[index].position;
    // An unchanged position writes nothing; a press that lands on the brightness already shown
    // leaves the image and the window alone.
    if (position == lastSliderPositions_[index]) {
        return;
    }
    lastSliderPositions_[index] = position;
    // Every range set in the constructor tops out at 50, so the position fits in a byte.
    const auto value = static_cast<std::uint8_t>(position);
    switch (index) {
        case SpeedSlot:
            state_.image.lightSpeed = value;
            break;
        case BrightnessSlot:
            state_.image.lightBrightness = value;
            break;
        default:
            state_.image.reportRate = value;
            break;
    }
    host_.Repaint();
}

}  // namespace zentrik
