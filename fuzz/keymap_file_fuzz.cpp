// Fuzzes the reading of keymap.bin and of profiles, which are the same format: files the user
// may copy in from anywhere.
//
// Input: a keymap.bin built as FuzzSupport.h's PatchedFile describes, over the file of a
// factory-new keyboard. Checked: the load says whether the file was whole; the profile reader
// refuses short and keyless files without changing anything and otherwise loads the same as
// keymap.bin; what was loaded is saved and loaded back the same; show --json of it is taken
// back by apply as changing nothing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "base/Bytes.h"
#include "config/KeymapFile.h"
#include "config/ProfileStore.h"

namespace {

using namespace zentrik;
using fuzz::Require;

const std::vector<std::uint8_t>& FactoryFile() {
    static const std::vector<std::uint8_t> bytes = [] {
        const auto& state = fuzz::FactoryState();
        const auto image = BytesOf(state.image);
        const auto records = BytesOf(state.keyRecords);
        std::vector<std::uint8_t> file(image.begin(), image.end());
        file.insert(file.end(), records.begin(), records.end());
        return file;
    }();
    return bytes;
}

bool KeyMapEmpty(const std::vector<std::uint8_t>& file) {
    const std::size_t begin = offsetof(ConfigImage, keyMap);
    const std::size_t end = std::min(file.size(), begin + sizeof(ConfigImage::keyMap));
    return std::all_of(file.begin() + static_cast<std::ptrdiff_t>(std::min(begin, file.size())),
                       file.begin() + static_cast<std::ptrdiff_t>(end),
                       [](std::uint8_t byte) { return byte == 0; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const auto bytes = fuzz::PatchedFile(input, FactoryFile(), KeymapFileSize + 16);
    const auto file = fuzz::ScratchFile("keymap.bin");
    fuzz::WriteScratch(file, bytes);

    AppState* const state = &fuzz::FreshState(0);
    bool recordsOnly = false;
    const auto load = LoadKeymapFile(file, state->image, state->keyRecords, recordsOnly);
    Require(load == (bytes.size() >= KeymapFileSize ? KeymapLoad::Loaded : KeymapLoad::Short),
            "keymap.bin load result");

    // Only the records: the image stays as it was.
    AppState* const recordsState = &fuzz::FreshState(1);
    recordsOnly = true;
    (void)LoadKeymapFile(file, recordsState->image, recordsState->keyRecords, recordsOnly);
    Require(!recordsOnly, "the records-only flag stays set after a load");
    Require(recordsState->image == fuzz::FactoryState().image,
            "a records-only load changed the image");
    Require(recordsState->keyRecords == state->keyRecords, "records-only load differs");

    AppState* const profile = &fuzz::FreshState(2);
    const auto read = ReadProfile(file, profile->image, profile->keyRecords);
    (void)ProfileLoadProblem(file, read);
    if (bytes.size() < sizeof(ConfigImage)) {
        Require(read == ProfileLoad::TooShort, "a short profile is not refused");
    } else if (KeyMapEmpty(bytes)) {
        Require(read == ProfileLoad::EmptyKeyMap, "a keyless profile is not refused");
    } else {
        Require(read == ProfileLoad::Loaded, "a profile is not loaded");
    }
    if (read == ProfileLoad::Loaded) {
        Require(profile->image == state->image && profile->keyRecords == state->keyRecords,
                "a profile loads differently from keymap.bin");
    } else {
        Require(profile->image == fuzz::FactoryState().image &&
                    profile->keyRecords == fuzz::FactoryState().keyRecords,
                "a refused profile changed the state");
    }

    // Saved and loaded back the same.
    const auto copy = fuzz::ScratchFile("keymap-copy.bin");
    Require(SaveKeymapFile(copy, state->image, state->keyRecords) == FileWriteResult::Written,
            "keymap.bin cannot be saved");
    AppState* const again = &fuzz::FreshState(3);
    recordsOnly = false;
    Require(
        LoadKeymapFile(copy, again->image, again->keyRecords, recordsOnly) == KeymapLoad::Loaded,
        "a saved keymap.bin does not load whole");
    Require(again->image == state->image && again->keyRecords == state->keyRecords,
            "keymap.bin saved and loaded back differs");

    if (fuzz::Sampled(data, size)) {
        TakeSnapshot(*state);
        fuzz::RequireShowTakenBack(*state);
    }
    return 0;
}
