#include "macro/MacroRecorder.h"

#include <algorithm>

#include "keyboard/VkNameTable.h"

namespace zentrik {

namespace {

constexpr std::size_t ShortEventBytes = 2;

}  // namespace

std::u16string KeyLineText(std::uint8_t vk, KeyMotion motion) {
    std::u16string text(VkNames()[vk].name);
    text += motion == KeyMotion::Release ? u" up" : u" dn";
    return text;
}

void MacroRecorder::Reset() {
    lists = {};
    lines.clear();
    selectedLine.reset();
    hookInstalled = false;
    recordButtonOn = false;
    insertPending = false;
    insertLine = 0;
    insertedPress_ = false;
    lastEventText.clear();
    lastEventTime = 0;
}

void MacroRecorder::Load(const MacroRecord& record) {
    lists.LoadWorkLists(record);
    Relist();
    selectedLine.reset();
}

void MacroRecorder::Clear() {
    lists = {};
    lines.clear();
    selectedLine.reset();
}

void MacroRecorder::StartRecording(MacroRecord& selected) {
    recordButtonOn = true;
    insertPending = false;  // the user asked to record, not to finish an old insert
    if (!hookInstalled) {
        hookInstalled = host_.InstallHook();
    }
    Clear();
    lastEventText.clear();
    selected.deviceEvents.fill(0);
    selected.vkEvents.fill(0);
}

void MacroRecorder::StopRecording() {
    recordButtonOn = false;
    EndCapture();
}

void MacroRecorder::BeginInsert(std::size_t line) {
    insertLine = line;
    insertedPress_ = false;
    if (!hookInstalled) {
        hookInstalled = host_.InstallHook();
    }
    // Without a hook no key will come to finish the insert.
    insertPending = hookInstalled;
}

void MacroRecorder::EndCapture() {
    if (hookInstalled) {
        host_.RemoveHook();
        hookInstalled = false;
    }
    insertPending = false;
}

void MacroRecorder::EndRecording() {
    EndCapture();
    recordButtonOn = false;
}

bool MacroRecorder::IsDelayLine(std::size_t line) const {
    return line < lines.size() && lines[line].ends_with(u" ms");
}

KeyOutcome MacroRecorder::Key(std::uint8_t vk, KeyMotion motion, std::int64_t timeMicroseconds,
                              bool delayOption) {
    if (!hookInstalled) {
        return KeyOutcome::NotCapturing;
    }
    const KeyOutcome outcome = insertPending ? InsertKey(vk, motion)
                                             : RecordKey(vk, motion, timeMicroseconds, delayOption);
    host_.StoreWorkLists();
    return outcome;
}

KeyOutcome MacroRecorder::InsertKey(std::uint8_t vk, KeyMotion motion) {
    const bool press = motion == KeyMotion::Press;
    if (press) {
        // A press goes in only when its release will fit after it. When an earlier press of this
        // insert went in (auto-repeat), the release still has its room and is waited for.
        if (lists.Walk().end + 2 * ShortEventBytes > MacroEventBytes) {
            if (insertedPress_) {
                return KeyOutcome::Dropped;
            }
            EndCapture();
            return KeyOutcome::NoRoom;
        }
    } else {
        EndCapture();  // the insert is complete; a recording that ran ends with it
    }
    if (vk == 0) {
        return KeyOutcome::Dropped;
    }
    const auto flag = press ? MacroPressFlag : MacroReleaseFlag;
    if (lists.InsertEventAtLine(insertLine, flag, vk, VkNames()[vk].hidUsage) !=
        MacroEdit::Applied) {
        return KeyOutcome::Dropped;
    }
    Relist();
    if (selectedLine && *selectedLine >= insertLine) {
        ++*selectedLine;  // the selected line moved down with the lines after the insertion
    }
    if (press) {
        ++insertLine;
        insertedPress_ = true;
    }
    return KeyOutcome::Inserted;
}

std::uint16_t MacroRecorder::PauseSince(std::int64_t now) {
    const std::int64_t elapsed = now - lastEventTime;
    lastEventTime = now;
    if (elapsed <= 0) {
        return 0;
    }
    return static_cast<std::uint16_t>(std::min<std::int64_t>(elapsed / 1000, MacroMaxDelay));
}

KeyOutcome MacroRecorder::RecordKey(std::uint8_t vk, KeyMotion motion, std::int64_t now,
                                    bool delayOption) {
    std::u16string text = KeyLineText(vk, motion);
    if (vk == 0) {
        return KeyOutcome::Dropped;  // code 0 would end the list in the middle
    }
    std::uint16_t pause = 0;
    if (motion == KeyMotion::Release) {
        pause = PauseSince(now);
        if (text == lastEventText) {
            return KeyOutcome::Dropped;
        }
    } else {
        if (lines.empty()) {
            lastEventTime = now;
        } else if (text != lastEventText) {
            pause = PauseSince(now);
        } else {
            return KeyOutcome::Dropped;  // auto-repeat: the time is not taken
        }
        if (lists.appendOffset >= MacroRecordingLimit) {
            EndRecording();
            return KeyOutcome::RecordingLimit;
        }
    }
    return Append(vk, motion, pause, delayOption, std::move(text));
}

KeyOutcome MacroRecorder::Append(std::uint8_t vk, KeyMotion motion, std::uint16_t pause,
                                 bool delayOption, std::u16string text) {
    // The first event, and every event without the delay option, gets delay 1.
    std::uint16_t delay = delayOption && !lines.empty() ? pause : 1;
    const std::size_t offset = lists.appendOffset;
    auto screen = EncodeMacroEvent(motion, delay, vk);
    if (offset + screen.length > MacroEventBytes) {
        if (motion == KeyMotion::Release && offset + ShortEventBytes <= MacroEventBytes) {
            delay = 1;  // a key left held would be worse than a lost pause
            screen = EncodeMacroEvent(motion, delay, vk);
        } else {
            EndRecording();
            return KeyOutcome::RecordingLimit;
        }
    }
    const auto device = EncodeMacroEvent(motion, delay, VkNames()[vk].hidUsage);
    std::copy_n(screen.bytes.begin(), screen.length,
                lists.vkEvents.begin() + static_cast<std::ptrdiff_t>(offset));
    std::copy_n(device.bytes.begin(), device.length,
                lists.deviceEvents.begin() + static_cast<std::ptrdiff_t>(offset));
    lists.appendOffset = offset + screen.length;
    Relist();
    lastEventText = std::move(text);
    selectedLine = lines.size() - 1;
    return KeyOutcome::Appended;
}

}  // namespace zentrik
