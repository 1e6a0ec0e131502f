// SPDX-License-Identifier: MIT
#include "SafeOutput.h"

#include "Arguments.h"

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string_view>
#include <sys/file.h>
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

// A temporary file is named after its output where the name fits, so that one left by a
// death nothing can catch says whose it is; else short and of fixed length, which fits beside
// a name of NAME_MAX bytes.
constexpr std::string_view PartialMark = ".partial-";
constexpr std::string_view UniqueEnd = "XXXXXX";
constexpr const char* AnonymousName = ".tavro-XXXXXX";
constexpr std::size_t MaxName = NAME_MAX;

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

// "-" is standard output, as for every Unix tool.
bool IsStandardOutput(const std::filesystem::path& path) {
    return path == "-";
}

Destination DestinationOf(const std::filesystem::path& path) {
    struct stat file {};
    if (IsStandardOutput(path) ? ::fstat(STDOUT_FILENO, &file) == 0
                               : ::stat(path.c_str(), &file) == 0) {
        return {true, file.st_dev, file.st_ino, {}};
    }
    std::error_code error;
    auto place = std::filesystem::absolute(path, error);
    if (!error) {
        place = std::filesystem::weakly_canonical(place, error);
    }
    return {false, 0, 0, error ? path.lexically_normal() : place};
}

// Whether the name leads to the file standard output already is.
bool LeadsToStandardOutput(const std::filesystem::path& path, const struct stat& file) {
    struct stat out {};
    return IsStandardOutput(path) || (::fstat(STDOUT_FILENO, &out) == 0 &&
                                      out.st_dev == file.st_dev && out.st_ino == file.st_ino);
}

// The hidden name the bytes for `target` are written under, mkstemp's pattern.
std::string TemporaryPattern(const std::filesystem::path& target) {
    const std::string name = target.filename().string();
    if (1 + name.size() + PartialMark.size() + UniqueEnd.size() > MaxName) {
        return AnonymousName;
    }
    return "." + name + std::string(PartialMark) + std::string(UniqueEnd);
}

// Removes what earlier runs left of `pattern` in `folder`: a leftover is stale once no live
// process holds its lock (the writer holds it from creation to the rename), it is a file of
// ours, and it is still the one named so when it goes.
void RemoveStaleLeftovers(const std::filesystem::path& folder, std::string_view pattern) {
    if (pattern == AnonymousName) {
        return; // whose it is cannot be told
    }
    const std::string_view prefix = pattern.substr(0, pattern.size() - UniqueEnd.size());
    struct CloseDir {
        void operator()(DIR* d) const { ::closedir(d); }
    };
    const std::unique_ptr<DIR, CloseDir> dir(::opendir(folder.c_str()));
    if (!dir) {
        return;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name.size() != pattern.size() || !name.starts_with(prefix)) {
            continue;
        }
        const std::filesystem::path path = folder / name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            ::unlink(path.c_str());
        }
        ::close(fd);
    }
}

// Whether the file open on `fd` is still the one at `path`: a run removing stale leftovers
// may have taken it between its making and its locking.
bool StillNamed(int fd, const char* path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path, &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

} // namespace

SafeOutput::SafeOutput(const std::filesystem::path& target,
                       const std::vector<std::filesystem::path>& runFiles)
    : target_(target) {
    if (target_.empty()) {
        throw UsageError("empty output name");
    }
    const Destination destination = DestinationOf(target_);
    for (const auto& other : runFiles) {
        if (DestinationOf(other) == destination) {
            Fail(target_ == other
                     ? "this run also uses it"
                     : "it is the same file as " + other.string() + ", which this run also uses");
        }
    }
    struct stat existing {};
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    if (IsStandardOutput(target_) || (exists && LeadsToStandardOutput(target_, existing))) {
        OpenStraight("/dev/stdout");
        return;
    }
    if (exists && S_ISDIR(existing.st_mode)) {
        Fail(Reason(EISDIR));
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        OpenStraight(target_);
        return;
    }
    std::error_code error;
    if (std::filesystem::is_symlink(target_, error) && exists) {
        // Replace the file, keep the link.
        auto file = std::filesystem::canonical(target_, error);
        if (error) {
            Fail(error.message());
        }
        target_ = std::move(file);
    }
    OpenTemporary(exists ? existing.st_mode & 07777 : NewFileMode());
}

void SafeOutput::OpenStraight(const std::filesystem::path& name) {
    inPlace_ = true;
    writePath_ = name;
    fd_ = name == "/dev/stdout" ? ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0)
                                : ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) {
        Fail(Reason(errno));
    }
}

void SafeOutput::OpenTemporary(unsigned mode) {
    const auto folder =
        target_.parent_path().empty() ? std::filesystem::path(".") : target_.parent_path();
    const std::string name = TemporaryPattern(target_);
    RemoveStaleLeftovers(folder, name);
    const std::string pattern = (folder / name).string();
    InstallHandlers();
    for (int attempt = 0; fd_ < 0; ++attempt) {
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
        // Held until the file is in place, so that no later run takes it for a leftover.
        if (::flock(fd_, LOCK_EX) != 0 || !StillNamed(fd_, writePath_.c_str())) {
            const int cause = errno;
            if (!StillNamed(fd_, writePath_.c_str())) {
                writePath_.clear(); // gone: the name may be another's by now
            }
            Discard();
            if (attempt == 2) {
                Fail(Reason(cause != 0 ? cause : EAGAIN));
            }
        }
    }
    // mkstemp makes the file private; give it the mode the target has or a new file would get.
    if (::fchmod(fd_, static_cast<mode_t>(mode)) != 0) {
        const int cause = errno;
        Discard();
        Fail(Reason(cause));
    }
}

SafeOutput::~SafeOutput() {
    Discard();
}

std::optional<int> SafeOutput::StraightDescriptor() const {
    return inPlace_ ? std::optional<int>(fd_) : std::nullopt;
}

std::FILE* SafeOutput::Stream() {
    if (stream_ == nullptr && fd_ >= 0) {
        // On a copy of the descriptor: the one kept holds the temporary file's lock.
        const int copy = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
        stream_ = copy < 0 ? nullptr : ::fdopen(copy, "wb");
        if (stream_ == nullptr) {
            const int cause = errno;
            if (copy >= 0) {
                ::close(copy);
            }
            Fail(Reason(cause));
        }
    }
    return stream_;
}

void SafeOutput::Commit() {
    if (stream_ != nullptr && (std::fflush(stream_) != 0 || std::ferror(stream_) != 0)) {
        Fail(Reason(errno != 0 ? errno : EIO));
    }
    // A device or a pipe need not support a sync; a file must, or the disk may lack the bytes.
    if (::fsync(fd_) != 0 && !(inPlace_ && (errno == EINVAL || errno == EROFS))) {
        Fail(Reason(errno));
    }
    if (stream_ != nullptr) {
        const int closed = std::fclose(stream_);
        stream_ = nullptr;
        if (closed != 0) {
            Fail(Reason(errno));
        }
    }
    if (!inPlace_ && std::rename(writePath_.c_str(), target_.c_str()) != 0) {
        Fail(Reason(errno));
    }
    // Synced already: what a last close could still report is a straight target's.
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0 && inPlace_) {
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
