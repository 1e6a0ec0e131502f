// SPDX-License-Identifier: MIT
#include "PageMessage.h"

#include "PageRequest.h"
#include "platform/web/Host.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace page {

std::optional<std::string> PageMessage() {
    if (FragmentRequest().message) {
        return FragmentRequest().message;
    }
    const std::unique_ptr<char, decltype(&std::free)> builtIn(tavro_host_built_in_message(),
                                                              &std::free);
    auto message = PercentDecoded(builtIn.get());
    if (!message) {
        std::fprintf(stderr, "tavro: the page's own message is not percent-encoded: the greeting "
                             "has no message.\n");
    } else if (message->empty()) {
        return std::nullopt;
    }
    return message;
}

} // namespace page
