// SPDX-License-Identifier: MIT
#include "PageMessage.h"

#include "PageRequest.h"
#include "platform/web/Host.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace page {

OfferedMessages PageMessages() {
    OfferedMessages offered;
    const CheckingRequest& fragment = FragmentRequest();
    // A bad fragment message was put on the console when the fragment was read, so it is only
    // flagged here.
    offered.leftOut = fragment.messageLeftOut;
    if (fragment.message) {
        offered.offers.push_back({"the fragment's message", *fragment.message});
    }
    // The host's string is released with free when this pointer goes; the offers hold decoded
    // copies.
    const std::unique_ptr<char, decltype(&std::free)> builtIn(tavro_host_built_in_message(),
                                                              &std::free);
    auto message = PercentDecoded(builtIn.get());
    // None means a broken escape; an empty message decodes to an empty string and is passed over
    // silently below.
    if (!message) {
        offered.leftOut = true;
        std::fprintf(stderr, "tavro: the card's message is left out: it is not percent-encoded "
                             "UTF-8 (a %% starts no %%XX).\n");
    } else if (!message->empty()) {
        offered.offers.push_back({"the card's message", std::move(*message)});
    }
    return offered;
}

} // namespace page
