// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// A command line the tool cannot take: the tool's name, this message and the usage line go
// to standard error, and the run ends with exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a tool says of itself in its messages and on --help.
struct Tool {
    const char* name;  // the start of every message: "tavro-snow: ..."
    const char* usage; // "usage: tavro-snow [--seed N] ...", without the final newline
};

// An option a tool takes: "--seed" with a value, "--no-snow" without.
struct Option {
    std::string_view name;
    bool takesValue = false;
};

using OptionHandler = std::function<void(std::string_view name, const std::string& value)>;
using OperandHandler = std::function<void(const std::string& operand)>;

// Reads the arguments in order: each option of `options` goes to onOption with its value
// (the next argument, or the text after "=" in "--name=value"; empty for an option without),
// every other argument to onOperand. "--" ends the options; a lone "-" is an operand.
// "--help", "-h" and "--version" end the reading: RunTool answers them. Throws UsageError for
// an unknown option or a missing value, and lets through what the handlers throw.
void ReadArguments(const std::vector<std::string>& args, std::span<const Option> options,
                   const OptionHandler& onOption, const OperandHandler& onOperand);

// The operands of a tool that takes no options but --help and --version: from least to most
// of them, or a UsageError saying how many it wants.
std::vector<std::string> ReadOperands(const std::vector<std::string>& args, std::size_t least,
                                      std::size_t most);
inline constexpr std::size_t AnyNumber = static_cast<std::size_t>(-1);

// A tool's whole run, for its main(): `run` gets the arguments after the program's name.
// --help or -h prints the usage on standard output, --version the tool's name and the
// project's version, both with exit status 0. A UsageError ends the run with the message and
// the usage on standard error and status 2; any other exception with the message and status 1.
int RunTool(const Tool& tool, int argc, char** argv,
            const std::function<void(const std::vector<std::string>&)>& run);

} // namespace cli
