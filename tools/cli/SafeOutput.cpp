// SPDX-License-Identifier: MIT
#include "SafeOutput.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {
namespace {

// The one temporary file a signal must take away, in storage a handler may read.
std::array<char, 4096> pendingPath{};
volatile std::sig_atomic_t pendingArmed = 0;

constexpr std::array<int, 3> CleanedSignals{SIGINT, SIGTERM, SIGHUP};

extern "C" void RemovePendingAndDie(int signal) {
    if (pendingArmed != 0) {
        ::unlink(pendingPath.data());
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

// The signals held off while the pending path is being made, so none sees it half done.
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

} // namespace

SafeOutput::SafeOutput(const std::filesystem::path& target) : target_(target) {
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
    const std::string suffix = target_.extension().string();
    const std::string pattern =
        (folder / ("." + target_.stem().string() + "-XXXXXX" + suffix)).string();
    if (pattern.size() >= pendingPath.size()) {
        Fail(Reason(ENAMETOOLONG));
    }
    InstallHandlers();
    {
        const SignalsHeld held;
        std::memcpy(pendingPath.data(), pattern.c_str(), pattern.size() + 1);
        fd_ = ::mkostemps(pendingPath.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
        if (fd_ < 0) {
            Fail(Reason(errno));
        }
        pendingArmed = 1;
        writePath_ = pendingPath.data();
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
    pendingArmed = 0;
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
        pendingArmed = 0;
    }
}

} // namespace cli
