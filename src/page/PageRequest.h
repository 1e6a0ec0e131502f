// SPDX-License-Identifier: MIT
#pragma once

#include "CheckingFragment.h"

namespace page {

// What the page's fragment asks of this run, read once; its note is told on the console then.
const CheckingRequest& FragmentRequest();

} // namespace page
