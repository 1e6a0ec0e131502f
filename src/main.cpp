// SPDX-License-Identifier: MIT
// TAVRO: a New-Year greeting with falling snow and a tune.
#include "Greeting.h"

int main(int /*argc*/, char** argv) {
    return RunGreeting(argv[0]);
}
