// SPDX-License-Identifier: MIT
#include "ErrorReports.h"

#include "Backend.h"
#include "Exceptions.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace platform {

std::string HandlerErrorText(const std::string& message) {
    return message + ".";
}

namespace {

// The first `limit` characters of UTF-8 text, never cutting one in two.
std::string FirstCharacters(const std::string& text, std::size_t limit) {
    // Counts only bytes that begin a character, since UTF-8 continuation bytes have 10 as their
    // top two bits. The cut falls where character limit + 1 begins: with limit 2, "aéb" (four
    // bytes) is cut at byte 3, giving "aé".
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0u) != 0x80u;
        if (starts && characters++ == limit) {
            return text.substr(0, i);
        }
    }
    return text;
}

} // namespace

std::string StartupFailureText(const FailureReport& report) {
    char address[16];
    // The mask keeps the low 32 bits, so there are never more than 8 digits and the buffer always
    // has room: 0x1234 becomes 00001234.
    std::snprintf(address, sizeof address, "%08lX",
                  static_cast<unsigned long>(report.address & 0xFFFFFFFFu));
    // An empty message gets no stop, unlike in HandlerErrorText.
    const bool needsStop = !report.message.empty() && report.message.back() != '.';
    return "Exception " + report.typeName + " dans le module " +
           FirstCharacters(report.moduleName, ModuleNameLimit) + " \u00e0 " + address + ".\n" +
           report.message + (needsStop ? "." : "");
}

namespace {

std::string Demangled(const char* name) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
    const std::unique_ptr<char, decltype(&std::free)> text(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(name);
}

} // namespace

FailureReport DescribeFailure(const std::exception& error) {
    FailureReport report;
    report.moduleName = backend::ProgramFileName();
    report.message = error.what();
    if (const auto* ours = dynamic_cast<const Exception*>(&error)) {
        report.typeName = ours->ClassName();
        report.address = backend::CodeOffset(ours->RaisedAt());
    } else {
        // Other exceptions carry no raise address, so it stays 0 and prints as 00000000.
        report.typeName = Demangled(typeid(error).name());
    }
    return report;
}

} // namespace platform
