#include "QuietLibraries.h"

namespace music {

namespace {

void SilentAlsa(const char*, int, const char*, int, const char*, ...) {}

void SilentGLib(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

} // namespace

QuietLibraries::QuietLibraries() {
    for (std::size_t i = 0; i < LogLevels.size(); ++i) {
        previousFluid_[i] = fluid_set_log_function(LogLevels[i], nullptr, nullptr);
    }
    snd_lib_error_set_handler(SilentAlsa);
    previousGLib_ = g_log_set_default_handler(SilentGLib, nullptr);
}

QuietLibraries::~QuietLibraries() {
    g_log_set_default_handler(previousGLib_, nullptr);
    snd_lib_error_set_handler(nullptr);
    for (std::size_t i = 0; i < LogLevels.size(); ++i) {
        fluid_set_log_function(LogLevels[i], previousFluid_[i], nullptr);
    }
}

} // namespace music
