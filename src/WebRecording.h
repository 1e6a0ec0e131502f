// SPDX-License-Identifier: MIT
#pragma once

// The page's video of the greeting: a checking run in a program of its own, whose window's
// pixels the page takes as frames, one every few steps, on the run's clock and not the wall's.

#include "page/CheckingRun.h"

// Hands the page a frame every so many steps of run, where the page records it.
void OfferFramesToRecording(page::CheckingRun& run);
