// SPDX-License-Identifier: MIT
#include "MediaFile.h"

#include "platform/Process.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

namespace music {

namespace {

// Far more than any tune; a larger file is not one.
constexpr std::uintmax_t MaxMediaFileBytes = 16u << 20;

MediaFileContents ReadWhole(const std::filesystem::path& path) {
    std::error_code error;
    // The lookup only asks that something of that name exists, so a directory or a device can
    // arrive here; it is answered with FileRead.
    if (!std::filesystem::is_regular_file(path, error)) {
        return {mci::FileRead, {}};
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return {mci::FileRead, {}};
    }
    // Compared before a byte is read, so an oversized file costs no memory. Exactly 16 MiB
    // (16777216 bytes) still passes; one byte more is InvalidFile.
    if (size > MaxMediaFileBytes) {
        return {mci::InvalidFile, {}};
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    // A stream that could not be opened yields no bytes and has its fail bit set without the end
    // bit: that is FileRead, not an empty file.
    if (!in.good() && !in.eof()) {
        return {mci::FileRead, {}};
    }
    return {mci::Ok, std::move(bytes)};
}

} // namespace

// Only the last extension counts: "Tune.MID" passes, "tune.mid.bak" does not, nor does a file
// called just ".mid", which has no extension for std::filesystem.
bool IsMidiName(const std::string& name) {
    std::string extension = std::filesystem::path(name).extension().string();
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // accented bytes can be as plain char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".mid" || extension == ".midi";
}

std::vector<std::filesystem::path> DefaultMediaFolders() {
    std::vector<std::filesystem::path> folders{""};
    if (const auto program = platform::process::ProgramPath(); !program.empty()) {
        folders.push_back(program.parent_path());
    }
    folders.emplace_back(TAVRO_DATADIR);
    return folders;
}

std::optional<std::filesystem::path>
FindMediaFile(const std::string& name, const std::vector<std::filesystem::path>& folders) {
    if (name.empty()) {
        return std::nullopt;
    }
    for (const auto& folder : folders) {
        // An absolute name replaces the folder in this join, so it is looked up as it stands
        // whichever folder is at hand.
        auto candidate = folder / name;
        std::error_code error;
        // With the error code given, a folder that cannot be examined counts as not having the
        // file and the search goes on, rather than throwing.
        if (std::filesystem::exists(candidate, error)) {
            return candidate;
        }
    }
    return std::nullopt;
}

MediaFileContents ReadMediaFile(const std::string& name,
                                const std::vector<std::filesystem::path>& folders) {
    const auto found = FindMediaFile(name, folders);
    return found ? ReadWhole(*found) : MediaFileContents{mci::FileNotFound, {}};
}

} // namespace music
