// SPDX-License-Identifier: MIT
#pragma once

#include "TempFolder.h"

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace miditest {

// Runs a program with arguments; returns its process id, or 0.
inline pid_t Spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : 0;
}

// A PulseAudio server of our own with one null sink, in a private runtime folder that
// this process (and so FluidSynth in it) is pointed at.
class PulseServer {
public:
    explicit PulseServer(int sinkRate = 44100) {
        setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
        unsetenv("PULSE_SERVER");
        const pid_t starter =
            Spawn({"pulseaudio", "--daemonize=yes", "--exit-idle-time=-1", "--disallow-exit", "-n",
                   "--load=module-native-protocol-unix",
                   "--load=module-null-sink sink_name=nullsink rate=" + std::to_string(sinkRate)});
        int status = 0;
        if (starter == 0 || waitpid(starter, &status, 0) != starter || status != 0) {
            return;
        }
        std::ifstream(runtime_.Path() / "pulse" / "pid") >> pid_;
    }
    ~PulseServer() { Stop(); }
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    [[nodiscard]] bool Running() const { return pid_ != 0; }
    // Where clients connect.
    [[nodiscard]] std::filesystem::path Socket() const {
        return runtime_.Path() / "pulse" / "native";
    }

    void Stop() {
        if (pid_ != 0) {
            kill(pid_, SIGTERM);
            for (int i = 0; i < 100 && kill(pid_, 0) == 0; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            pid_ = 0;
        }
    }

private:
    TempFolder runtime_;
    pid_t pid_ = 0;
};

// A sound server's socket that takes every connection and answers none until delay has
// passed, then passes it on to the server at answering (none: never). The process is pointed
// at it while it lives.
class LateServer {
public:
    explicit LateServer(std::filesystem::path answering = {},
                        std::chrono::milliseconds delay = std::chrono::milliseconds{0})
        : answering_(std::move(answering)), delay_(delay) {
        const auto path = folder_.Path() / "native";
        listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = Address(path);
        if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener_, 16) != 0) {
            return;
        }
        setenv("PULSE_SERVER", ("unix:" + path.string()).c_str(), 1);
        // No descriptors pass through the relay: the client is to ask for none.
        const std::string noSharedMemory = "enable-shm = no\n";
        setenv("PULSE_CLIENTCONFIG",
               folder_.Write("client.conf", {noSharedMemory.begin(), noSharedMemory.end()}).c_str(),
               1);
        acceptor_ = std::thread([this] { Accept(); });
    }
    ~LateServer() {
        stop_ = true;
        if (acceptor_.joinable()) {
            acceptor_.join();
        }
        for (std::thread& relay : relays_) {
            relay.join();
        }
        close(listener_);
        unsetenv("PULSE_SERVER");
        unsetenv("PULSE_CLIENTCONFIG");
    }
    LateServer(const LateServer&) = delete;
    LateServer& operator=(const LateServer&) = delete;

private:
    static sockaddr_un Address(const std::filesystem::path& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.string().copy(address.sun_path, sizeof address.sun_path - 1);
        return address;
    }

    // Waits for fd to be readable, a tenth of a second at most; false once stopped.
    bool Readable(int fd) const {
        pollfd watched{fd, POLLIN, 0};
        return poll(&watched, 1, 100) > 0 && !stop_;
    }

    void Accept() {
        while (!stop_) {
            if (Readable(listener_)) {
                const int client = accept(listener_, nullptr, nullptr);
                relays_.emplace_back([this, client] { Relay(client); });
            }
        }
    }

    // Holds the connection unanswered, then copies bytes both ways until either side ends.
    void Relay(int client) {
        const auto until = std::chrono::steady_clock::now() + delay_;
        while (!stop_ && (answering_.empty() || std::chrono::steady_clock::now() < until)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const int server = socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = Address(answering_);
        if (!stop_ &&
            connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            std::array<pollfd, 2> ends{pollfd{client, POLLIN, 0}, pollfd{server, POLLIN, 0}};
            std::array<char, 65536> buffer{};
            bool open = true;
            while (open && !stop_) {
                if (poll(ends.data(), ends.size(), 100) <= 0) {
                    continue;
                }
                for (std::size_t side = 0; side < ends.size() && open; ++side) {
                    if (ends[side].revents == 0) {
                        continue;
                    }
                    const ssize_t got = read(ends[side].fd, buffer.data(), buffer.size());
                    open = got > 0 && write(ends[1 - side].fd, buffer.data(),
                                            static_cast<std::size_t>(got)) == got;
                }
            }
        }
        close(server);
        close(client);
    }

    TempFolder folder_;
    std::filesystem::path answering_;
    std::chrono::milliseconds delay_;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::vector<std::thread> relays_;
};

// What `pactl list sink-inputs` says of the streams playing now.
inline std::string SinkInputs() {
    std::string text;
    if (FILE* pipe = popen("pactl list sink-inputs 2>/dev/null", "r")) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            text += buffer;
        }
        pclose(pipe);
    }
    return text;
}

// Records what the null sink plays: 16-bit mono samples at 44.1 kHz.
class SinkRecorder {
public:
    SinkRecorder()
        : pid_(Spawn({"parec", "-d", "nullsink.monitor", "--raw", "--format=s16le", "--rate=44100",
                      "--channels=1", "--latency-msec=20",
                      (folder_.Path() / "sink.raw").string()})) {}
    ~SinkRecorder() { Stop(); }
    SinkRecorder(const SinkRecorder&) = delete;
    SinkRecorder& operator=(const SinkRecorder&) = delete;

    // True once samples arrive; the recorder takes a second or two to start.
    [[nodiscard]] bool WaitUntilRecording() const {
        std::error_code error;
        for (int i = 0; i < 500 && pid_ != 0; ++i) {
            if (std::filesystem::file_size(folder_.Path() / "sink.raw", error) > 0 && !error) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::vector<std::int16_t> Stop() {
        if (pid_ != 0) {
            kill(pid_, SIGINT);
            waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
        std::ifstream in(folder_.Path() / "sink.raw", std::ios::binary);
        std::vector<std::int16_t> samples;
        std::int16_t sample = 0;
        while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) {
            samples.push_back(sample);
        }
        return samples;
    }

private:
    TempFolder folder_;
    pid_t pid_;
};

} // namespace miditest
