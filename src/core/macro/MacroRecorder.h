#pragma once
// The macro manager's key capture: recording (every press and release appended with the pause
// before it) and insert mode (the next press and the release after it inserted at a line, without
// pauses). It is driven by the keys the keyboard hook reports, each with the time it arrived, and
// keeps the selected macro's working lists and the lines the event list shows for them.
//
// Limits: a press is recorded only while the events take less than 144 bytes. Nothing ever runs
// past the 190 bytes of a list and no event is ever cut: a release that no longer fits with its
// pause is stored without it, and one that does not fit at all ends the recording. In insert mode
// a press is inserted only when a release will fit after it; when the first press of an insert
// does not fit, the insert ends.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "macro/MacroEvents.h"

namespace zentrik {

// The hook mode the macro manager installs the keyboard hook with: presses and releases.
inline constexpr int MacroCaptureMode = 1;

// Presses are recorded only below this offset.
inline constexpr std::size_t MacroRecordingLimit = 144;

// What the recorder needs from the window that owns it.
class MacroCaptureHost {
  public:
    virtual ~MacroCaptureHost() = default;
    // Starts delivering keys (press and release) to the window; false when that failed.
    virtual bool InstallHook() = 0;
    // No key reaches the window after this returns.
    virtual void RemoveHook() = 0;
    // Writes the working lists (and the window's name, loop and delay settings) into the
    // selected macro's record; nothing when no macro is selected.
    virtual void StoreWorkLists() = 0;
};

enum class KeyOutcome {
    NotCapturing,    // no hook installed: the key is ignored
    Appended,        // recording: the event is at the end
    Inserted,        // insert mode: the event is at the insert line
    Dropped,         // an auto-repeat, a repeated release, code 0, or no line to insert at
    RecordingLimit,  // the limit was reached: recording ended and the key was not stored
    NoRoom,          // insert mode: the first press did not fit; insert mode ended
};

class MacroRecorder {
  public:
    explicit MacroRecorder(MacroCaptureHost& host) : host_(host) {}

    // The window opens: every flag cleared, no lines.
    void Reset();
    // The selected macro's events into the working lists and the lines; no line selected.
    void Load(const MacroRecord& record);
    // Empty working lists and no lines (a new macro).
    void Clear();

    // The Record button. Start empties the lists and the record's events at once, installs the
    // hook unless it is installed and ends a pending insert. Stop ends every capture.
    void StartRecording(MacroRecord& selected);
    void StopRecording();

    // The next press and its release go in before line `line`; the hook is installed unless it
    // is, and when that fails nothing is pending.
    void BeginInsert(std::size_t line);
    // Removes the hook when installed; a pending insert ends with it. recordButtonOn is left to
    // the caller.
    void EndCapture();
    // An event-list command ran: the pending insert is dropped but the hook stays, so later keys
    // are appended as in recording.
    void CancelInsert() { insertPending = false; }

    // One key from the hook at `timeMicroseconds` (any steady origin). `delayOption` decides
    // whether pauses are stored. Unless the recorder is not capturing, the record is stored
    // afterwards.
    KeyOutcome Key(std::uint8_t vk, KeyMotion motion, std::int64_t timeMicroseconds,
                   bool delayOption);

    bool Recording() const { return hookInstalled && !insertPending; }
    bool IsDelayLine(std::size_t line) const;
    // The lines again from the lists, after the window edited `lists` directly.
    void Relist() { lines = MacroLines(lists.vkEvents); }

    // Public for the window and the tests.
    MacroWorkLists lists;
    std::vector<std::u16string> lines;  // the event list's lines, always those of `lists`
    std::optional<std::size_t> selectedLine;
    bool hookInstalled = false;
    bool recordButtonOn = false;
    bool insertPending = false;
    std::size_t insertLine = 0;
    std::u16string lastEventText;  // the last key line recorded; filters auto-repeat
    std::int64_t lastEventTime = 0;

  private:
    KeyOutcome InsertKey(std::uint8_t vk, KeyMotion motion);
    KeyOutcome RecordKey(std::uint8_t vk, KeyMotion motion, std::int64_t now, bool delayOption);
    KeyOutcome Append(std::uint8_t vk, KeyMotion motion, std::uint16_t pause, bool delayOption,
                      std::u16string text);
    std::uint16_t PauseSince(std::int64_t now);
    void EndRecording();

    MacroCaptureHost& host_;
    bool insertedPress_ = false;  // the pending insert has taken a press
};

// "<name> dn" or "<name> up" with the key's exact name.
std::u16string KeyLineText(std::uint8_t vk, KeyMotion motion);

}  // namespace zentrik
