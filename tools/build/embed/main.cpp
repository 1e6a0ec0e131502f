// SPDX-License-Identifier: MIT
// embed: turns a file into a C++ source that defines a function returning its bytes, so the
// program carries its pictures and needs no file beside it.
//   embed INPUT OUTPUT HEADER NAMESPACE::FUNCTION [--graphic CLASS]
// With --graphic the bytes are a picture's stored form of the file, with that class's name
// (platform/graphics/StoredPicture.h).
#include "cli/Arguments.h"
#include "cli/ReadFile.h"
#include "cli/SafeOutput.h"
#include "platform/graphics/StoredPicture.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr cli::Tool Tool{"embed",
                         "usage: embed INPUT OUTPUT HEADER NAMESPACE::FUNCTION [--graphic CLASS]"};

struct Arguments {
    std::filesystem::path input;
    std::filesystem::path output;
    std::string header;
    std::string nameSpace;
    std::string function;
    std::optional<std::string> graphicClass;
};

Arguments Parse(const std::vector<std::string>& args) {
    Arguments parsed;
    std::vector<std::string> operands;
    const cli::Option options[] = {cli::WithValue("--graphic", cli::Into(parsed.graphicClass))};
    cli::ReadArguments(args, options,
                       [&](const std::string& operand) { operands.push_back(operand); });
    if (operands.size() != 4) {
        throw cli::UsageError("expected four arguments");
    }
    const auto colons = operands[3].rfind("::");
    if (colons == std::string::npos || colons == 0) {
        throw cli::UsageError("the function must be named with its namespace");
    }
    parsed.input = operands[0];
    parsed.output = operands[1];
    parsed.header = operands[2];
    parsed.nameSpace = operands[3].substr(0, colons);
    parsed.function = operands[3].substr(colons + 2);
    return parsed;
}

// The generated text includes nothing but args.header, so that header must bring in std::span and
// std::uint8_t.
std::string Source(const Arguments& args, const std::vector<std::uint8_t>& bytes) {
    std::ostringstream out;
    out << "// Made by tools/embed from " << args.input.filename().string()
        << "; edit the file it comes from.\n"
        << "#include \"" << args.header << "\"\n\n"
        << "namespace " << args.nameSpace << " {\nnamespace {\n\n"
        << "const std::uint8_t Bytes[" << bytes.size() << "] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A std::uint8_t would be streamed as a character, so it is widened to print as a number.
        out << (i % 20 == 0 ? "\n    " : " ") << unsigned{bytes[i]} << ',';
    }
    out << "\n};\n\n} // namespace\n\n"
        << "std::span<const std::uint8_t> " << args.function << "() { return Bytes; }\n\n"
        << "} // namespace " << args.nameSpace << '\n';
    return out.str();
}

} // namespace

int main(int argc, char** argv) {
    return cli::RunTool(Tool, argc, argv, [](const std::vector<std::string>& argList) {
        const Arguments args = Parse(argList);
        auto bytes = cli::ReadFile(args.input, {64 << 20, "a file built in"});
        if (bytes.empty()) {
            throw std::runtime_error(args.input.string() + " is empty");
        }
        if (args.graphicClass) {
            bytes = platform::StoreGraphic(*args.graphicClass, bytes);
        }
        cli::WriteFile(args.output, Source(args, bytes), {args.input});
    });
}
