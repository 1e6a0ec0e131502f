// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace makemidi {

// A whole number from min to max; what names the value in the message.
// Throws InputError otherwise.
int ParseWhole(std::string_view text, int min, int max, std::string_view what);

// A decimal number such as 132 or 97.5, from min to max. Throws InputError otherwise.
double ParseDecimal(std::string_view text, double min, double max, std::string_view what);

} // namespace makemidi
