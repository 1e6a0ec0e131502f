// SPDX-License-Identifier: MIT
#pragma once

namespace page {

// From now on each frame tells the page the steps run: the ticks delivered since the window's
// first activation, which the page shows and its checks wait for.
void ShowStepsOnThePage();

} // namespace page
