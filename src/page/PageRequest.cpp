// SPDX-License-Identifier: MIT
#include "PageRequest.h"

#include "platform/web/Host.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace page {

const CheckingRequest& FragmentRequest() {
    // Initialised by the first call, so the host is asked and the note printed once; later calls
    // return the same object.
    static const CheckingRequest request = [] {
        const std::unique_ptr<char, decltype(&std::free)> fragment(tavro_host_fragment(),
                                                                   &std::free);
        // The request holds its own strings and numbers, so it outlives the fragment, freed when
        // the lambda returns.
        CheckingRequest read = ReadCheckingFragment(fragment.get());
        if (!read.note.empty()) {
            std::fprintf(stderr, "tavro: %s\n", read.note.c_str());
        }
        return read;
    }();
    return request;
}

} // namespace page
