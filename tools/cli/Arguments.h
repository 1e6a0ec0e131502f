// SPDX-License-Identifier: MIT
#pragma once

#include "Numbers.h"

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

// What an option does with its value (empty for an option without one); its name is given for
// the messages.
using OptionAction = std::function<void(std::string_view name, const std::string& value)>;
using OperandHandler = std::function<void(const std::string& operand)>;

// An option a tool takes and what it does: a tool's table of them is the one place that ties a
// name to what it sets, so that no option can be known without its action.
struct Option {
    std::string_view name;
    bool takesValue;
    OptionAction take;
};

// "--seed N": `take` gets the value.
[[nodiscard]] Option WithValue(std::string_view name, OptionAction take);
// "--no-snow": `set` runs when it is given.
[[nodiscard]] Option Flag(std::string_view name, const std::function<void()>& set);
// The action of an option whose value is stored as it is.
template <class Field> OptionAction Into(Field& field) {
    return [&field](std::string_view, const std::string& value) { field = value; };
}
// The action of an option whose value is a number from least to most (see ParseNumberOr).
template <class Field, class T> OptionAction NumberInto(Field& field, T least, T most) {
    return [&field, least, most](std::string_view name, const std::string& value) {
        field = ParseNumberOr<UsageError>(value, least, most, name);
    };
}

// Reads the arguments in order: each option of `options` does its action with its value (the
// next argument, or the text after "=" in "--name=value"), every other argument goes to
// onOperand. "--" ends the options; a lone "-" is an operand. "--help", "-h" and "--version"
// end the reading: RunTool answers them. Throws UsageError for an unknown option or a missing
// value, and lets through what the actions throw.
void ReadArguments(const std::vector<std::string>& args, std::span<const Option> options,
                   const OperandHandler& onOperand);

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
