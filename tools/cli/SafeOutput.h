// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace cli {

class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file written so that the target is either left as it was or replaced whole: the bytes go
// to a temporary file in the target's folder, renamed over the target by Commit(). Anything
// short of a commit (an error, an exception, SIGINT, SIGTERM or SIGHUP) removes the temporary
// file. A target that exists and is not a regular file (a device, a pipe) is written in place,
// since replacing it would swap the node itself for a file; it is never removed.
// One at a time: the signal clean-up knows one temporary file.
class SafeOutput {
public:
    // Throws OutputError ("cannot write TARGET: reason") when the folder takes no new file.
    explicit SafeOutput(const std::filesystem::path& target);
    ~SafeOutput();
    SafeOutput(const SafeOutput&) = delete;
    SafeOutput& operator=(const SafeOutput&) = delete;

    // Where the bytes go, for a library that opens files by name. It keeps the target's
    // extension, so format choice by name still works.
    [[nodiscard]] const std::filesystem::path& WritePath() const { return writePath_; }
    // The same file as a stream, opened on first use.
    [[nodiscard]] std::FILE* Stream();

    // Flushes, syncs and puts the file in place. Throws OutputError when any of that fails;
    // the target is then as it was.
    void Commit();

    [[noreturn]] void Fail(const std::string& reason) const;

private:
    void Discard();

    std::filesystem::path target_;
    std::filesystem::path writePath_;
    int fd_ = -1;
    std::FILE* stream_ = nullptr;
    bool inPlace_ = false;
    bool committed_ = false;
};

} // namespace cli
