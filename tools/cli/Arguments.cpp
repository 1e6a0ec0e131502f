// SPDX-License-Identifier: MIT
#include "Arguments.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace cli {
namespace {

// Thrown through the tool's own parsing, which has nothing to do with it, up to RunTool; not
// a std::exception, so that no handler of errors takes it for one.
enum class Request { Help, Version };

} // namespace

Option WithValue(std::string_view name, OptionAction take) {
    return {.name = name, .takesValue = true, .take = std::move(take)};
}

Option Flag(std::string_view name, const std::function<void()>& set) {
    return {.name = name, .takesValue = false, .take = [set](std::string_view, const std::string&) {
                set();
            }};
}

void ReadArguments(const std::vector<std::string>& args, std::span<const Option> options,
                   const OperandHandler& onOperand) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
            onOperand(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            throw Request::Help;
        }
        if (arg == "--version") {
            throw Request::Version;
        }
        const auto equals = arg.starts_with("--") ? arg.find('=') : std::string::npos;
        const std::string_view name = std::string_view(arg).substr(0, equals);
        const auto option = std::find_if(options.begin(), options.end(),
                                         [&](const Option& known) { return known.name == name; });
        if (option == options.end()) {
            throw UsageError("unknown option " + std::string(name));
        }
        if (!option->takesValue) {
            if (equals != std::string::npos) {
                throw UsageError(std::string(name) + " takes no value");
            }
            option->take(name, {});
        } else if (equals != std::string::npos) {
            option->take(name, arg.substr(equals + 1));
        } else if (i + 1 < args.size()) {
            option->take(name, args[++i]);
        } else {
            throw UsageError(std::string(name) + " needs a value");
        }
    }
}

std::vector<std::string> ReadOperands(const std::vector<std::string>& args, std::size_t least,
                                      std::size_t most) {
    std::vector<std::string> operands;
    ReadArguments(args, {}, [&](const std::string& operand) { operands.push_back(operand); });
    if (operands.size() < least || operands.size() > most) {
        const std::string wanted = most == AnyNumber ? "at least " + std::to_string(least)
                                   : least == most
                                       ? std::to_string(least)
                                       : std::to_string(least) + " to " + std::to_string(most);
        throw UsageError("expected " + wanted + " arguments, not " +
                         std::to_string(operands.size()));
    }
    return operands;
}

int RunTool(const Tool& tool, int argc, char** argv,
            const std::function<void(const std::vector<std::string>&)>& run) {
    try {
        run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const Request request) {
        if (request == Request::Help) {
            std::printf("%s\n", tool.usage);
        } else {
            std::printf("%s %s\n", tool.name, TAVRO_VERSION);
        }
        // Buffered output may fail only when flushed, so success is reported only after the flush
        // and the stream's error flag are checked.
        return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
    } catch (const UsageError& e) {
        // UsageError is itself a std::exception, so its handler must stay ahead of the general
        // one, or the usage line and status 2 would be lost.
        std::fprintf(stderr, "%s: %s\n%s\n", tool.name, e.what(), tool.usage);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", tool.name, e.what());
        return 1;
    }
    return 0;
}

} // namespace cli
