// SPDX-License-Identifier: MIT
#include "SafeOutput.h"

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {
namespace {

// The temporary files a signal must take away, in storage a handler may read. More outputs
// at once than any tool has.
struct Pending {
    std::array<char, PATH_MAX> path{};
    volatile std::sig_atomic_t armed = 0;
};
std::array<Pending, 4> pending{};

// Short and of fixed length, so that beside a name of NAME_MAX bytes it still fits.
constexpr const char* TemporaryName = ".tavro-XXXXXX";

constexpr std::array<int, 3> CleanedSignals{SIGINT, SIGTERM, SIGHUP};

extern "C" void RemovePendingAndDie(int signal) {
    for (const Pending& file : pending) {
        if (file.armed != 0) {
            ::unlink(file.path.data());
        }
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal); // delivered as this handler returns: the usual death by that signal
}

void InstallHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int signal : CleanedSignals) {
            struct sigaction old {};
            sigaction(signal, nullptr, &old);
            if (old.sa_handler == SIG_IGN) {
                continue; // started under nohup or the like: stay deaf to it
            }
            struct sigaction action {};
            action.sa_handler = RemovePendingAndDie;
            sigemptyset(&action.sa_mask);
            sigaction(signal, &action, nullptr);
        }
    });
}

// The signals held off while a pending path is being made, so none sees it half done.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (const int signal : CleanedSignals) {
            sigaddset(&set, signal);
        }
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t old_;
};

mode_t NewFileMode() {
    static const mode_t mode = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

std::string Reason(int error) {
    return std::strerror(error);
}

// Where a name leads: the file it reaches through any links, or, for a file not made yet,
// the place it would be made.
struct Destination {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::filesystem::path place;

    bool operator==(const Destination&) const = default;
};

Destination DestinationOf(const std::filesystem::path& path) {
    struct stat file {};
    if (::stat(path.c_str(), &file) == 0) {
        return {true, file.st_dev, file.st_ino, {}};
    }
    std::error_code error;
    auto place = std::filesystem::weakly_canonical(std::filesystem::absolute(path), error);
    return {false, 0, 0, error ? path.lexically_normal() : place};
}

} // namespace

SafeOutput::SafeOutput(const std::filesystem::path& target,
                       const std::vector<std::filesystem::path>& runFiles)
    : target_(target) {
    const Destination destination = DestinationOf(target_);
    for (const auto& other : runFiles) {
        if (DestinationOf(other) == destination) {
            Fail(target_ == other
                     ? "this run also uses it"
                     : "it is the same file as " + other.string() + ", which this run also uses");
        }
    }
    std::error_code error;
    if (std::filesystem::is_symlink(target_, error) && std::filesystem::exists(target_, error)) {
        target_ = std::filesystem::canonical(target_, error); // replace the file, keep the link
    }
    struct stat existing {};
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        Fail(Reason(EISDIR));
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        inPlace_ = true;
        writePath_ = target_;
        fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0) {
            Fail(Reason(errno));
        }
        return;
    }

    const auto folder =
        target_.parent_path().empty() ? std::filesystem::path(".") : target_.parent_path();
    const std::string pattern = (folder / TemporaryName).string();
    InstallHandlers();
    {
        const SignalsHeld held;
        for (std::size_t i = 0; i < pending.size() && slot_ < 0; ++i) {
            if (pending[i].armed == 0) {
                slot_ = static_cast<int>(i);
            }
        }
        if (slot_ < 0) {
            Fail("more outputs open at once than this tool can clean up");
        }
        Pending& file = pending[static_cast<std::size_t>(slot_)];
        if (pattern.size() >= file.path.size()) {
            Fail(Reason(ENAMETOOLONG));
        }
        std::memcpy(file.path.data(), pattern.c_str(), pattern.size() + 1);
        fd_ = ::mkostemp(file.path.data(), O_CLOEXEC);
        if (fd_ < 0) {
            Fail(Reason(errno));
        }
        file.armed = 1;
        writePath_ = file.path.data();
    }
    // mkstemp makes the file private; give it the mode the target has or a new file would get.
    if (::fchmod(fd_, exists ? (existing.st_mode & 07777) : NewFileMode()) != 0) {
        const int cause = errno;
        Discard();
        Fail(Reason(cause));
    }
}

SafeOutput::~SafeOutput() {
    Discard();
}

std::FILE* SafeOutput::Stream() {
    if (stream_ == nullptr && fd_ >= 0) {
        stream_ = ::fdopen(fd_, "wb");
        if (stream_ == nullptr) {
            Fail(Reason(errno));
        }
        fd_ = -1; // the stream owns it now
    }
    return stream_;
}

void SafeOutput::Commit() {
    const int fd = stream_ != nullptr ? ::fileno(stream_) : fd_;
    if (stream_ != nullptr && (std::fflush(stream_) != 0 || std::ferror(stream_) != 0)) {
        Fail(Reason(errno != 0 ? errno : EIO));
    }
    // A device or a pipe need not support a sync; a file must, or the disk may lack the bytes.
    if (::fsync(fd) != 0 && !(inPlace_ && (errno == EINVAL || errno == EROFS))) {
        Fail(Reason(errno));
    }
    const int closed = stream_ != nullptr ? std::fclose(stream_) : ::close(fd);
    stream_ = nullptr;
    fd_ = -1;
    if (closed != 0) {
        Fail(Reason(errno));
    }
    if (!inPlace_ && std::rename(writePath_.c_str(), target_.c_str()) != 0) {
        Fail(Reason(errno));
    }
    committed_ = true;
    Discard();
}

void SafeOutput::Fail(const std::string& reason) const {
    throw OutputError("cannot write " + target_.string() + ": " + reason);
}

void SafeOutput::Discard() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!inPlace_ && !committed_ && !writePath_.empty()) {
        ::unlink(writePath_.c_str());
    }
    if (slot_ >= 0) {
        pending[static_cast<std::size_t>(slot_)].armed = 0;
        slot_ = -1;
    }
}

void WriteFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
               const std::vector<std::filesystem::path>& runFiles) {
    SafeOutput output(target, runFiles);
    std::fwrite(bytes.data(), 1, bytes.size(), output.Stream());
    output.Commit(); // a short write shows here, as the stream is flushed
}

void WriteFile(const std::filesystem::path& target, std::string_view text,
               const std::vector<std::filesystem::path>& runFiles) {
    WriteFile(target, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, runFiles);
}

} // namespace cli
