/*
 * Holds the main window's panel state, meaning the three sliders, the collapsed sections, the open
 * lists and the help pop-up, and turns mouse input into changes of the shared AppState. A move
 * tracks hover and may start a window drag, and a press only marks the button down. The release
 * routes the click to an open list, the help pop-up, or HitTestPanel and RunCommand, then to a key
 * on the picture. Slider input reaches state_.image through OnSliderChanged, which writes only a
 * position that differs from lastSliderPositions_, and SetSliderPositions resets that memory.
 * Engine calls are skipped while engine_ is null.
 */
#include "windows/MainWindowModel.h"

#include <cctype>

#include "base/Text.h"
#include "config/KeyRecord.h"

namespace zentrik {

namespace {

// These slots index both sliders_ and lastSliderPositions_, which must stay in step.
enum SliderSlot { SpeedSlot = 0, BrightnessSlot = 1, ReportSlot = 2 };

// The help pop-up's rows: the home page, then the firmware updater.
constexpr Rect HelpRows = RectThrough(830, 22, 996, 99);
// The row is (y - 22) / 25: y 50 gives row 1, the updater, and y 80 gives row 2, which does
// nothing.
constexpr int HelpRowHeight = 25;
enum HelpRow { HomePageRow = 0, UpdaterRow = 1 };

}  // namespace

MainWindowModel::MainWindowModel(AppState& state, MainWindowHost& host, Dialogs& dialogs,
                                 Shell& shell, std::filesystem::path updater)
    : state_(state), host_(host), dialogs_(dialogs), shell_(shell), updater_(std::move(updater)) {
    // Speed runs 0 to 9, brightness 0 to 50 and the report rate 0 to 3; brightness and report rate
    // start at 1.
    sliders_[SpeedSlot].notifyId = SpeedSliderId;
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
}

// Any id that is neither speed nor brightness lands on the report rate slot.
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

const BitSlider& MainWindowModel::Slider(int id) const {
    return sliders_[SliderIndex(id)];
}

// Each track is SliderTrackWidth by SliderTrackHeight at a fixed top-left, and the flag tells
// whether it is shown. Brightness sits at (28, 260), speed at (28, 303), and the report rate 9 and
// 23 past Layout's px and py.
MainWindowModel::SliderWindow MainWindowModel::SliderPlacement(int id) const {
    const auto at = [](int left, int top) {
        return Rect{left, top, left + SliderTrackWidth, top + SliderTrackHeight};
    };
    // The light section's sliders give way to the lists that drop over them.
    const bool lightShown = !sections_.lightCollapsed && !effectListOpen_ && !responseListOpen_;
    const std::uint8_t effect = state_.image.lightEffect;
    switch (SliderIndex(id)) {
        case SpeedSlot:
            // Speed is also hidden for the static effect and for effects from 50 up, matching
            // Areas and SyncImageWithPanel.
            return {at(28, 303), lightShown && effect != StaticEffect && effect < 50};
        case BrightnessSlot:
            return {at(28, 260), lightShown};
        default: {
            const auto layout = Layout();
            return {at(layout.px + 9, layout.py + 23), !sections_.reportCollapsed};
        }
    }
}

// The window buttons and the bottom row have fixed rectangles, while section contents are placed
// from Layout's offsets c, gx, gy, rx, ry and py.
Rect MainWindowModel::AreaRect(int hit) const {
    const auto layout = Layout();
    const int c = layout.c, gx = layout.gx, gy = layout.gy, rx = layout.rx, ry = layout.ry;
    switch (hit) {
        case HitHelp:
            return RectThrough(936, 5, 952, 20);
        case HitMinimise:
            return RectThrough(957, 5, 973, 20);
        case HitClose:
            return RectThrough(978, 5, 994, 20);
        case HitEffectBox:
            return RectThrough(28, 158, 248, 173);
        case HitMacroButton:
            return RectThrough(19, c + 120, 259, c + 138);
        case HitGameOn:
            return RectThrough(gx + 15, gy + 33, gx + 25, gy + 42);
        case HitGameOff:
            return RectThrough(88, gy + 33, 115, gy + 42);
        case HitResponseBox:
            return RectThrough(rx + 9, ry + 28, rx + 229, ry + 44);
        case HitProfile:
            return RectThrough(19, 605, 89, 633);
        case HitFactoryReset:
            return RectThrough(800, 605, 857, 635);
        case HitCancel:
            return RectThrough(861, 605, 918, 635);
        case HitSave:
            return RectThrough(923, 605, 980, 635);
        case HitLightHeader:
            return RectThrough(19, 110, 261, 130);
        case HitGameHeader:
            return RectThrough(19, gy, 261, gy + 20);
        case HitResponseHeader:
            return RectThrough(19, ry, 261, ry + 20);
        case HitReportHeader:
            return RectThrough(19, layout.py, 261, layout.py + 20);
        case HitLogo:
            return RectThrough(19, 32, 261, 102);
        case HitWinLockOn:
            return RectThrough(gx + 145, gy + 33, gx + 155, gy + 42);
        case HitWinLockOff:
            return RectThrough(218, gy + 33, 245, gy + 42);
        case HitKeymapRadio:
            return RectThrough(28, 200, 42, 214);
        case HitDiyRadio:
            return RectThrough(130, 200, 144, 214);
        default:
            break;
    }
    if (hit >= HitDirection1 && hit < HitDirection1 + DirectionAreaCount) {
        // Direction pictures are 35 wide every 50 pixels, so the third, HitDirection1 + 2, spans x
        // 129 to 164.
        const int left = 29 + 50 * (hit - HitDirection1);
        return RectThrough(left, 197, left + 35, 212);
    }
    if (hit >= HitSwatch1 && hit < HitSwatch1 + SwatchCount) {
        // Swatches are 20 wide every 25 pixels, so the third starts at x 78.
        const int left = 28 + 25 * (hit - HitSwatch1);
        return RectThrough(left, 223, left + 20, 243);
    }
    // Any other id gives a default Rect.
    return {};
}

int MainWindowModel::HitTestPanel(int x, int y) const {
    // The areas in the order they are tried: where two overlap, the earlier one takes the click.
    std::vector<int> order = {HitHelp, HitMinimise, HitClose, HitLightHeader};
    if (!sections_.lightCollapsed) {
        if (state_.image.lightEffect >= FirstDiyEffect) {
            order.insert(order.end(), {HitKeymapRadio, HitDiyRadio});
        }
        order.push_back(HitEffectBox);
        for (int i = 0; i < DirectionAreaCount; ++i) {
            order.push_back(HitDirection1 + i);
        }
        order.push_back(HitMacroButton);
        for (int i = 0; i < SwatchCount; ++i) {
            order.push_back(HitSwatch1 + i);
        }
    } else {
        order.push_back(HitMacroButton);
    }
    if (!sections_.gameCollapsed) {
        order.insert(order.end(),
                     {HitGameOn, HitGameOff, HitGameHeader, HitWinLockOn, HitWinLockOff});
    } else {
        order.push_back(HitGameHeader);
    }
    if (!sections_.responseCollapsed) {
        order.push_back(HitResponseBox);
    }
    // The logo comes last, so any area placed over it takes the click.
    order.insert(order.end(), {HitResponseHeader, HitReportHeader, HitProfile, HitFactoryReset,
                               HitCancel, HitSave, HitLogo});
    for (const int hit : order) {
        if (AreaRect(hit).Contains(x, y)) {
            return hit;
        }
    }
    return NoHit;
}

// A move without the button held clears buttonDown_, so a later move cannot start a drag from an
// old press.
void MainWindowModel::MouseMove(int x, int y, bool leftButtonHeld) {
    if (!leftButtonHeld) {
        buttonDown_ = false;
    }
    if (effectListOpen_) {
        EffectListHover(x, y);
    } else if (responseListOpen_) {
        ResponseListHover(x, y);
    } else {
        const int hit = HitTestPanel(x, y);
        if (hit != NoHit) {
            // Entering an area only records it. Leaving all areas sets the hover to 0xFF, meaning
            // none, and repaints.
            hoverButton_ = static_cast<std::uint8_t>(hit);
        } else if (hoverButton_ != 0xFF) {
            hoverButton_ = 0xFF;
            host_.Repaint();
        }
    }

    const auto key = FindKeyAt(x, y, diyMode_);
    // Holding the button over empty panel space, off the keys and with no list open, hands the
    // window to the host's drag.
    if (buttonDown_ && HitTestPanel(x, y) == NoHit && !key && !effectListOpen_ &&
        !responseListOpen_) {
        host_.StartWindowDrag();
    }

    const std::uint8_t k = key ? static_cast<std::uint8_t>(*key) : NoKey;
    // The hovered key becomes the lit key, or NoKey off the picture, and a change repaints. With
    // no key, a repaint still follows over a panel area or while a list row is hovered.
    state_.assign.selectedKey = k;
    if (k != lastHoverKey_) {
        lastHoverKey_ = k;
        host_.Repaint();
    } else if (k == NoKey && (HitTestPanel(x, y) != NoHit || effectListHoverRow_ != 0xFF ||
                              responseListHoverRow_ != 0xFF)) {
        host_.Repaint();
    }
}

// Only marks the press; everything a click does happens on release.
void MainWindowModel::LeftButtonDown(int, int) {
    buttonDown_ = true;
}

void MainWindowModel::LeftButtonUp(int x, int y) {
    // The first open layer takes the click: the effect list, then the response list, then the help
    // pop-up.
    if (effectListOpen_) {
        EffectListClick(x, y);
    } else if (responseListOpen_) {
        ResponseListClick(x, y);
    } else if (helpOpen_) {
        HelpClick(x, y);
    } else if (ReadingKeyboard()) {
        // Until the keyboard's settings are in, only the window itself can be handled: an edit
        // now would be overwritten by them.
        const int hit = HitTestPanel(x, y);
        if (hit == HitClose || hit == HitMinimise || hit == HitHelp) {
            RunCommand(hit);
        }
    } else {
        // A normal click runs the panel command, then acts on any key under it: DIY mode paints
        // the key, and keymap mode opens its assignment.
        RunCommand(HitTestPanel(x, y));
        const auto key = FindKeyAt(x, y, diyMode_);
        state_.assign.selectedKey = key ? static_cast<std::uint8_t>(*key) : NoKey;
        if (key) {
            if (diyMode_) {
                PaintDiyKey(*key);
            } else {
                host_.OpenKeyAssignment(*key);
            }
        }
    }
    // Every release repaints, which the RunCommand cases that do not repaint themselves rely on.
    host_.Repaint();
}

// Maps a hit id to its action; ids with no case of their own fall through to the swatch test.
void MainWindowModel::RunCommand(int hit) {
    switch (hit) {
        case HitHelp:
            helpOpen_ = !helpOpen_;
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
            responseListOpen_ = true;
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
            sections_.lightCollapsed = !sections_.lightCollapsed;
            host_.Repaint();
            break;
        case HitGameHeader:
            sections_.gameCollapsed = !sections_.gameCollapsed;
            break;
        case HitResponseHeader:
            sections_.responseCollapsed = !sections_.responseCollapsed;
            break;
        case HitReportHeader:
            sections_.reportCollapsed = !sections_.reportCollapsed;
            host_.Repaint();
            break;
        case HitWinLockOn:
        case HitWinLockOff:
            WinLockClick(hit == HitWinLockOn);
            break;
        case HitKeymapRadio:
        case HitDiyRadio:
            // The radios switch only the mode; the effect stays as it is.
            diyMode_ = hit == HitDiyRadio;
            break;
        default:
            if (hit >= HitSwatch1 && hit < HitSwatch1 + SwatchCount) {
                SwatchClick(hit - HitSwatch1 + 1);
            }
            break;  // the logo area and empty space do nothing
    }
}

void MainWindowModel::HelpClick(int x, int y) {
    // Any click closes the pop-up, whether or not it lands on a row.
    if (HelpRows.Contains(x, y)) {
        const int row = (y - HelpRows.top) / HelpRowHeight;
        if (row == HomePageRow) {
            shell_.OpenUrl(std::string(HomePageAddress));
        } else if (row == UpdaterRow && state_.deviceFirmwareVersion.major >= 1 &&
                   state_.updaterFirmware.major > 1) {
            shell_.Start(updater_.u16string());
        }
    }
    helpOpen_ = false;
}

void MainWindowModel::Save() {
    if (!engine_) {
        return;
    }
    // The wait cursor is shown only around the engine's save, and a failed result is described in
    // a message box.
    host_.SetWaitCursor(true);
    const SaveResult result = engine_->Save();
    host_.SetWaitCursor(false);
    if (!result.Succeeded()) {
        dialogs_.Message(Utf16FromUtf8(DescribeSaveResult(result)), u"Save");
    }
}

void MainWindowModel::Cancel() {
    host_.HideWindow();
    // Restores the snapshot and rebuilds the per-key modified flags from it. The DIY mode is then
    // derived from the restored effect before the sliders follow.
    RestoreFromSnapshot(state_);
    RecomputeKeyModifiedFlags(state_.image, state_.keyRecords, state_.keyModifiedFlags);
    diyMode_ = state_.image.lightEffect >= FirstDiyEffect;
    // The sliders show the saved values, or the next frame would copy the cancelled ones back.
    SetSliderPositions(state_.image.lightBrightness, state_.image.lightSpeed,
                       state_.image.reportRate);
    // The restored image and key records are sent to the keyboard too.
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
    // Once the reset is confirmed, the panel leaves DIY mode and collapses all four sections
    // before the engine runs. With no engine the outcome is NotTaken, and a message explains it.
    diyMode_ = false;
    sections_ = {true, true, true, true};
    const FactoryResetOutcome outcome =
        engine_ ? engine_->RestoreFactorySettings() : FactoryResetOutcome::NotTaken;
    host_.SetWaitCursor(false);
    if (outcome != FactoryResetOutcome::Done) {
        dialogs_.Message(DescribeFactoryReset(outcome, state_.languageId),
                         chinese ? u"出厂设置" : u"Factory Setting");
    }
}

void MainWindowModel::RestorePreviousSettings() {
    // With no engine nothing happens, not even the question.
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
    // Any status other than Loaded ends here with a message.
    if (load.status != BackupLoad::Status::Loaded) {
        std::u16string text;
        if (chinese) {
            text = load.status == BackupLoad::Status::Unusable
                       ? u"备份 " + Utf16FromUtf8(load.id) + u" 无法使用，设置保持不变。"
                       : std::u16string(u"没有可以恢复的设置。");
        } else {
            // The English text always ends in the appended period, so it is never empty and its
            // first letter can be raised to upper case.
            text = Utf16FromUtf8(DescribeBackupLoad(load)) + u".";
            text[0] = static_cast<char16_t>(std::toupper(text[0]));
        }
        dialogs_.Message(text, caption);
        return;
    }
    // On success, the DIY mode and sliders are taken from the image as it stands after the load.
    // The next backup is labelled with the restored id, and Save runs.
    diyMode_ = state_.image.lightEffect >= FirstDiyEffect;
    // The sliders show the restored values, or the next paint would copy the old ones back.
    SetSliderPositions(state_.image.lightBrightness, state_.image.lightSpeed,
                       state_.image.reportRate);
    engine_->NoteNextBackup("restore of backup " + load.id);
    Save();
    host_.Repaint();
}

void MainWindowModel::ToggleStartAtLogin() {
    // The new setting is the opposite of the host's current one, and an empty problem string means
    // the change took.
    const bool on = !host_.StartsAtLogin();
    const std::string problem = host_.SetStartAtLogin(on);
    if (!problem.empty()) {
        dialogs_.Message((Chinese() ? u"无法更改开机启动：" : u"Start at login was not changed: ") +
                             Utf16FromUtf8(problem),
                         Chinese() ? u"开机启动" : u"Start at login");
    }
}

void MainWindowModel::Close() {
    // Writes back the snapshot's keymap, not the edited image, before the window closes.
    if (engine_) {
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
    // A full read needs no message. Any other outcome warns that the shown settings are the ones
    // saved on this computer.
    if (outcome == StartupReadOutcome::Read) {
        return;
    }
    dialogs_.Message(
        u"The keyboard stopped answering while its settings were read. The window shows the "
        u"settings last saved on this computer.",
        u"Velmora Zentrik Gaming Keyboard");
}

void MainWindowModel::StateFileUnwritable(const std::filesystem::path& file) {
    // Only the first call shows the message; nothing here clears keymapUnwritable_.
    if (keymapUnwritable_) {
        return;
    }
    keymapUnwritable_ = true;
    dialogs_.Message(u"Cannot write " + file.u16string() +
                         u".\nSettings are saved to the keyboard but not kept on this computer.",
                     u"Velmora Zentrik Gaming Keyboard");
}

// Without an engine there is never a pending read.
bool MainWindowModel::ReadingKeyboard() const {
    return engine_ != nullptr && engine_->StartupReadPending();
}

void MainWindowModel::SliderPress(int id, int x) {
    // Presses are ignored while the startup read is pending. Otherwise the thumb jumps to x and
    // the change goes through OnSliderChanged.
    if (ReadingKeyboard()) {
        return;
    }
    auto& slider = sliders_[SliderIndex(id)];
    slider.JumpTo(x);
    slider.UpdateThumb();
    OnSliderChanged(id);
}

void MainWindowModel::SliderDrag(int id, int x) {
    // A drag is handled as a fresh press at each x.
    SliderPress(id, x);
}

// Unlike SliderPress, this does not check ReadingKeyboard; KeyPress checks it before calling.
void MainWindowModel::MoveSlider(int id, int position) {
    auto& slider = sliders_[SliderIndex(id)];
    slider.SetPosition(position);
    slider.UpdateThumb();
    OnSliderChanged(id);
}

// Copies the visible sliders into the image and keeps the colour choice in range for non-DIY
// effects.
void MainWindowModel::SyncImageWithPanel() {
    auto& image = state_.image;
    const std::uint8_t effect = image.lightEffect;
    const auto position = [this](int id) { return static_cast<std::uint8_t>(Slider(id).position); };
    if (!sections_.lightCollapsed) {
        // The speed slider is drawn under an open effect list too; the brightness slider is not.
        if (effect != StaticEffect && effect < 50) {
            image.lightSpeed = position(SpeedSliderId);
        }
        if (!effectListOpen_) {
            image.lightBrightness = position(BrightnessSliderId);
        }
        if (effect < FirstDiyEffect) {
            // A choice above MulticolourSelect falls back to it, and 0 becomes 1. Multicolour-only
            // effects are then forced to MulticolourSelect whatever was chosen.
            if (image.lightColourSelect > MulticolourSelect) {
                image.lightColourSelect = MulticolourSelect;
            } else if (image.lightColourSelect == 0) {
                image.lightColourSelect = 1;
            }
            if (IsMulticolourOnly(effect)) {
                image.lightColourSelect = MulticolourSelect;
            }
        }
    }
    // The report rate is copied only while its section is open.
    if (!sections_.reportCollapsed) {
        image.reportRate = position(ReportRateSliderId);
    }
}

void MainWindowModel::OnSliderChanged(int id) {
    const int index = SliderIndex(id);
    const int position = sliders_[index].position;
    // An unchanged position writes nothing and skips the repaint. With lastSliderPositions_ at 25,
    // a drag that ends on 25 leaves the image alone.
    if (position == lastSliderPositions_[index]) {
        return;
    }
    lastSliderPositions_[index] = position;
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
