// SPDX-License-Identifier: MIT
#pragma once

// The program's event loop on the page, fed by the page. While the outermost loop waits, the
// page hands it each event by a direct call. A box's loop is the same loop, nested, as on the
// desktop: while it waits for an event the program is suspended (Asyncify) and the page runs;
// each event then resumes it.

#include "Host.h"

#include <cstdint>
#include <functional>

namespace platform::web {

using EventTarget = std::function<void(const HostEvent&)>;

// Registers where the page's events for the returned id go; events to a removed id are dropped.
std::int32_t AddTarget(EventTarget target);
void RemoveTarget(std::int32_t id);
// Hands event to its target now, as the loop does with the page's events.
void Deliver(const HostEvent& event);
// Whether posted tasks wait to be handled.
bool TasksWaiting();

// Handles posted tasks and the page's events, one at a time, until done() holds after one,
// or the loop has been told to quit.
void RunEventsUntil(const std::function<bool()>& done);

} // namespace platform::web
