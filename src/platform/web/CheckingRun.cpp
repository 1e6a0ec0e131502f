// SPDX-License-Identifier: MIT
#include "CheckingRun.h"

#include "Host.h"

namespace platform::web {

std::optional<std::uint32_t> CheckingSeed() {
    std::uint32_t seed = 0;
    if (tavro_host_checking_seed(&seed) == 0) {
        return std::nullopt;
    }
    return seed;
}

} // namespace platform::web
