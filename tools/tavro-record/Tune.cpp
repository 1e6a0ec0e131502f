// SPDX-License-Identifier: MIT
#include "Tune.h"

#include "Ffmpeg.h"
#include "music/MediaFile.h"
#include "music/MidiFile.h"

namespace tavrorecord {

// Finds the tune among the default media folders, reads it and measures its length, turning a
// missing or unreadable file into a RecordError.
std::optional<std::filesystem::path> TunePath() {
    return music::FindMediaFile("music.mid", music::DefaultMediaFolders());
}

Tune FindTune() {
    const auto path = TunePath();
    if (!path) {
        std::string places;
        for (const auto& folder : music::DefaultMediaFolders()) {
            // An empty folder name stands for the current directory, shown as a dot.
            places += (places.empty() ? "" : ", ") + (folder.empty() ? "." : folder.string());
        }
        throw RecordError("no music.mid in " + places);
    }
    const auto file = music::ReadMediaFile(path->string(), {""});
    const auto read = midi::ReadMidiFile(file.bytes);
    // A failed read and rejected contents end in the same message.
    if (file.code != music::mci::Ok || !read.Accepted()) {
        throw RecordError(path->string() + " is not a Standard MIDI File that can be read");
    }
    return {*path, read.tune.lengthMs};
}

} // namespace tavrorecord
