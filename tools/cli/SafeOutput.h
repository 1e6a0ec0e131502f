// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file written so that the target is either left as it was or replaced whole: the bytes go
// to a temporary file in the target's folder, renamed over the target by Commit(). Anything
// short of a commit (an error, an exception, SIGINT, SIGTERM or SIGHUP) removes the temporary
// file; one left by a death nothing can catch (SIGKILL, a power cut) is named after its
// output, ".NAME.partial-XXXXXX", and removed by the next output of that name in that folder
// once no live process holds it. Standard output ("-", or a name that leads to it) and a
// target that exists and is not a regular file (a pipe, a FIFO, a device) are written
// straight through, since there is nothing to rename over; they are never removed.
// A few may be open at once, so that a run with several outputs refuses them all before it
// writes any.
class SafeOutput {
public:
    // `runFiles` are the other files of the run, its inputs and its other outputs: a target
    // that is one of them, by its name or through links, is refused before anything is made.
    // Throws OutputError ("cannot write TARGET: reason") for that, and when the folder takes
    // no new file; UsageError for an empty name.
    explicit SafeOutput(const std::filesystem::path& target,
                        const std::vector<std::filesystem::path>& runFiles = {});
    ~SafeOutput();
    SafeOutput(const SafeOutput&) = delete;
    SafeOutput& operator=(const SafeOutput&) = delete;

    // Where the bytes go, for a library that opens files by name: a hidden name beside the
    // target, without the target's extension (a library that picks a format by name is told
    // the format). Written straight through, the target itself, or /dev/stdout.
    [[nodiscard]] const std::filesystem::path& WritePath() const { return writePath_; }
    // The descriptor the bytes go straight into when there is no file to put in place
    // (standard output, a pipe, a FIFO, a device), for a library that writes on one and must
    // not seek; none for a file written beside its target.
    [[nodiscard]] std::optional<int> StraightDescriptor() const;
    // The same file as a stream, opened on first use.
    [[nodiscard]] std::FILE* Stream();

    // Flushes, syncs and puts the file in place. Throws OutputError when any of that fails;
    // the target is then as it was.
    void Commit();

    [[noreturn]] void Fail(const std::string& reason) const;

private:
    void OpenStraight(const std::filesystem::path& name);
    void OpenTemporary(unsigned mode);
    void Discard();

    std::filesystem::path target_;
    std::filesystem::path writePath_;
    int fd_ = -1;
    std::FILE* stream_ = nullptr;
    int slot_ = -1; // of the temporary file, in the list the signal clean-up reads
    bool inPlace_ = false;
    bool committed_ = false;
};

// A whole file through a SafeOutput.
void WriteFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
               const std::vector<std::filesystem::path>& runFiles = {});
void WriteFile(const std::filesystem::path& target, std::string_view text,
               const std::vector<std::filesystem::path>& runFiles = {});

} // namespace cli
