// SPDX-License-Identifier: MIT
#pragma once

#include "TempFolder.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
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
