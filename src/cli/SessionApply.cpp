// zentrikctl apply FILE|-: a configuration document (show --json, or any part of it) becomes the
// keyboard's configuration. Everything is checked before anything is written, on a copy of the
// state that replaces the state only when every field passed; then the window's Save.

#include <filesystem>
#include <memory>
#include <ostream>
#include <system_error>

#include "ConfigJson.h"
#include "Session.h"
#include "Settings.h"
#include "config/KeymapFile.h"
#include "keymap/AssignmentCommit.h"

namespace zentrik::cli {

int Session::CheckApplyUsage() {
    const auto& arguments = options_.arguments;
    if (arguments.size() != 1 || arguments[0].empty()) {
        return Usage("apply takes one FILE, or - for standard input");
    }
    // The document is read once and kept: a command handed to the window sends it along.
    if (!input_) {
        const std::string& source = arguments[0];
        std::error_code error;
        if (source != "-" && std::filesystem::is_directory(source, error)) {
            return Usage("apply: " + source + " is a folder, not a file");
        }
        std::string text, problem;
        if (!ReadCommandInput(source, text, problem)) {
            return Usage("apply: " + problem);
        }
        input_ = std::move(text);
    }
    if (input_->size() > CommandInputLimit) {
        return Usage("apply: the document is larger than 16 MiB");
    }
    ConfigDocumentParse parsed = ParseConfigDocument(*input_);
    if (!parsed.document) {
        return Usage("apply: " + parsed.error);
    }
    applyDocument_ = std::move(*parsed.document);
    return Success;
}

// As the window would: the key records come back from keymap.bin, the settings are chosen, the
// macro manager and the key assignment window close with OK for what changed, then Save.
int Session::Apply() {
    const auto keymapFile = folder_.StateFile(KeymapFileName);
    auto work = std::make_unique<AppState>(*state_);
    work->reloadKeyRecordsOnly = true;
    (void)LoadKeymapFile(keymapFile, work->image, work->keyRecords, work->reloadKeyRecordsOnly);

    const ConfigPlanning planning = PlanConfig(applyDocument_, *work);
    if (!planning.plan) {
        return Usage("apply: " + planning.error);
    }
    const ConfigPlan& plan = *planning.plan;
    if (!plan.settings.empty()) {
        if (const auto error = ApplySettings(work->image, plan.settings)) {
            return Usage("apply: " + error->message);  // planned on this image: not expected
        }
    }

    auto& macros = work->macroStore;
    for (const MacroChange& change : plan.macros) {
        std::size_t number = change.number;
        if (number == NamedMacroCount(macros)) {
            const auto added = AddMacro(macros, change.name);
            if (!added) {
                return Usage("apply: macros." + std::to_string(number) + ": cannot be added");
            }
            number = *added;
        } else {
            (void)SetMacroName(macros[number], change.name);
        }
        MacroRecord& record = macros[number];
        SetLoopCount(record, change.loops);
        record.recordDelays = change.events.hasDelays ? 1 : 0;
        record.deviceEvents = change.events.deviceEvents;
        record.vkEvents = change.events.vkEvents;
    }
    if (!plan.macros.empty()) {
        ExportMacroBlocks(macros, work->image);
    }

    for (const KeyChange& change : plan.keys) {
        const auto key = static_cast<std::size_t>(change.request.keyIndex);
        work->assign = change.request.assign;
        work->assign.keyEnabledFlag = change.enabled ? 1 : 0;
        work->keyModifiedFlags[key] = 0;
        if (CommitAssignment(*work, macros, keymapFile).pathRefused) {
            engine_->SaveKeymap(state_->image, state_->keyRecords);  // keymap.bin as it was
            return Usage("apply: keys." + KeyName(change.request.keyIndex) +
                         ": a path may be at most 255 characters long");
        }
        // Restoring the default switches the key on; the document may want it off.
        work->assign.keyEnabledFlag = change.enabled ? 1 : 0;
        ApplyKeyEnabledFlag(*work);
    }

    *state_ = *work;
    if (!plan.macros.empty()) {
        const auto macroFile = folder_.StateFile(MacroFileName);
        if (SaveMacroFile(macroFile, state_->macroStore) != FileWriteResult::Written) {
            StateFileUnwritable(macroFile);
        }
    }
    if (!plan.Empty()) {
        engine_->SaveKeymap(state_->image, state_->keyRecords);
    }
    return Save();
}

}  // namespace zentrik::cli
