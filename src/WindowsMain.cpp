// SPDX-License-Identifier: MIT
// TAVRO as a Windows program: the same greeting, its tune on the system's media control.
#include "Greeting.h"

int wmain(int /*argc*/, wchar_t** /*argv*/) {
    return RunGreeting("tavro");
}
