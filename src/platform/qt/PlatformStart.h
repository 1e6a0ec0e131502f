// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace platform::backend {

// Watches Qt as it looks for its platform, from construction until Started(). Qt ends the
// process by abort() when no platform starts; instead one line on stderr names the platform and
// Qt's reason, and the process ends with exit code 1. What Qt says meanwhile is held back and,
// once a platform has started, printed as Qt would have printed it.
class PlatformStart {
public:
    PlatformStart(const char* program, std::string platform);
    ~PlatformStart();
    PlatformStart(const PlatformStart&) = delete;
    PlatformStart& operator=(const PlatformStart&) = delete;

    void Started();
};

} // namespace platform::backend
