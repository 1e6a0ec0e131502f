// SPDX-License-Identifier: MIT
#include "ReadFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {
namespace {

// Reads a whole file into memory, with a limit on its size and on how long its source may stay
// silent. A regular file is refused from its reported size before a byte is read, while a pipe,
// FIFO or device is polled before each read. Both go through one loop that counts what really
// arrives. The Fail helpers turn each refusal into a ReadError that carries the path.
[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& reason) {
    throw ReadError("cannot read " + path.string() + ": " + reason);
}

[[noreturn]] void Fail(const std::filesystem::path& path, int error) {
    Fail(path, std::strerror(error));
}

// Whole multiples are shortened: 8388608 becomes "8 MiB", while 1000 stays "1000 bytes".
std::string Amount(std::uintmax_t bytes) {
    constexpr std::uintmax_t MiB = 1 << 20;
    return bytes % MiB == 0 ? std::to_string(bytes / MiB) + " MiB"
                            : std::to_string(bytes) + " bytes";
}

[[noreturn]] void TooLarge(const std::filesystem::path& path, ReadLimit limit) {
    Fail(path, "more than " + Amount(limit.bytes) + ", too much for " + limit.what);
}

// Closes the file on every way out of ReadFile, thrown errors included. Not copyable, as two
// owners would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    [[nodiscard]] int Get() const { return fd_; }

private:
    int fd_;
};

} // namespace

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path, ReadLimit limit) {
    // Not blocking, so that opening a FIFO does not wait for a writer: the wait is poll's.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) {
        Fail(path, errno);
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) {
        Fail(path, errno);
    }
    if (S_ISDIR(status.st_mode)) {
        Fail(path, EISDIR);
    }
    const bool regular = S_ISREG(status.st_mode);
    // Only an early refusal: a file can grow while it is read, so the loop counts again.
    if (regular && static_cast<std::uintmax_t>(status.st_size) > limit.bytes) {
        TooLarge(path, limit);
    }
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 64 * 1024> block;
    for (;;) {
        // Poll has to come first: a read on a FIFO without a writer returns 0, which the loop
        // takes for the end of the file.
        if (!regular) {
            pollfd wanted{file.Get(), POLLIN, 0};
            // The time starts anew on each pass, so it bounds one silence and not the whole read.
            const int ready = ::poll(&wanted, 1, SilenceSeconds * 1000);
            if (ready < 0 && errno != EINTR) {
                Fail(path, errno);
            }
            if (ready == 0) {
                Fail(path, "nothing came from it in " + std::to_string(SilenceSeconds) +
                               " s (a FIFO no program writes into?)");
            }
        }
        // One byte more than the limit says that there is more.
        const std::size_t room = static_cast<std::size_t>(
            std::min<std::uintmax_t>(block.size(), limit.bytes + 1 - bytes.size()));
        // With a limit of 100000, a full first block of 65536 leaves a request for 34465.
        const ssize_t read = ::read(file.Get(), block.data(), room);
        if (read == 0) {
            break;
        }
        if (read < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                continue;
            }
            Fail(path, errno);
        }
        // Only the first `read` bytes of the block are filled; the rest is old or unset.
        bytes.insert(bytes.end(), block.begin(), block.begin() + read);
        if (bytes.size() > limit.bytes) {
            TooLarge(path, limit);
        }
    }
    return bytes;
}

std::string ReadTextFile(const std::filesystem::path& path, ReadLimit limit) {
    const auto bytes = ReadFile(path, limit);
    return {bytes.begin(), bytes.end()};
}

} // namespace cli
