// SPDX-License-Identifier: MIT
#include "PageHooks.h"

namespace platform::web {
namespace {

// Keeps the page driver and the frame mark in function-local statics, made on first use; the
// setters replace them and the getters read them, FrameMark giving 0 without a mark.
PageDriver*& Driver() {
    static PageDriver* driver = nullptr;
    return driver;
}

std::function<double()>& Mark() {
    static std::function<double()> mark;
    return mark;
}

} // namespace

void SetPageDriver(PageDriver* driver) {
    Driver() = driver;
}

PageDriver* CurrentPageDriver() {
    return Driver();
}

void MarkFramesWith(std::function<double()> mark) {
    Mark() = std::move(mark);
}

double FrameMark() {
    return Mark() ? Mark()() : 0.0;
}

} // namespace platform::web
