// SPDX-License-Identifier: MIT
#include "cli/Arguments.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// What the reader did, one "name=value", "quiet" or "[operand]" an entry.
std::vector<std::string> Read(const std::vector<std::string>& args) {
    // Both option handlers and the operand callback append here by reference, so the result shows
    // options and operands interleaved in the order they were handled.
    std::vector<std::string> seen;
    const cli::Option options[] = {
        cli::WithValue("--seed",
                       [&](std::string_view name, const std::string& value) {
                           seen.push_back(std::string(name) + "=" + value);
                       }),
        cli::Flag("--quiet", [&] { seen.emplace_back("quiet"); }),
    };
    // A UsageError thrown here leaves Read uncaught, and the entries gathered so far are lost with
    // it.
    cli::ReadArguments(args, options,
                       [&](const std::string& operand) { seen.push_back("[" + operand + "]"); });
    return seen;
}

TEST(ReadArguments, HandsOnOptionsAndOperandsInOrder) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> seen;
    };
    // "--seed" takes the next argument whatever it looks like, so "--seed" "--quiet" yields one
    // entry and the quiet handler never runs. The first "--" is dropped and turns the rest into
    // operands, a second "--" among them.
    const Case cases[] = {
        {{}, {}},
        {{"--seed", "5", "out"}, {"--seed=5", "[out]"}},
        {{"a", "--quiet", "b"}, {"[a]", "quiet", "[b]"}},
        {{"--seed=7"}, {"--seed=7"}},
        {{"--seed="}, {"--seed="}},
        {{"--seed", "-1"}, {"--seed=-1"}}, // a value may start with a dash
        {{"--seed", "--quiet"}, {"--seed=--quiet"}},
        {{"-"}, {"[-]"}},
        {{"--", "--seed", "-x", "--"}, {"[--seed]", "[-x]", "[--]"}},
        {{"--quiet", "--", "--help"}, {"quiet", "[--help]"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Read(c.args), c.seen) << c.args.size() << " arguments";
    }
}

TEST(ReadArguments, RefusesWhatNoOptionTakes) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The message gives the option's name without its value: "--bogus=1" is reported as "--bogus".
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},     {{"-s"}, "unknown option -s"},
        {{"--bogus=1"}, "unknown option --bogus"},   {{"out", "--seed"}, "--seed needs a value"},
        {{"--quiet=yes"}, "--quiet takes no value"},
    };
    for (const Case& c : cases) {
        try {
            Read(c.args);
            // Reached only if Read returns. The failure is recorded and the loop goes on to the
            // remaining rows.
            ADD_FAILURE() << c.message << ": nothing thrown";
        } catch (const cli::UsageError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST(ReadOperands, SaysHowManyItWants) {
    // "--" does not count and "-b" after it does, which makes exactly two. The parentheses round
    // the vector keep the macro from splitting at its comma.
    EXPECT_EQ(cli::ReadOperands({"a", "--", "-b"}, 2, 2), (std::vector<std::string>{"a", "-b"}));
    EXPECT_EQ(cli::ReadOperands({"a", "b", "c"}, 2, cli::AnyNumber).size(), 3u);
    struct Case {
        std::vector<std::string> args;
        std::size_t least, most;
        std::string message;
    };
    // Equal bounds are worded as one number, different ones as a range, and AnyNumber as "at
    // least". The last row has three arguments for three wanted, yet fails, because ReadOperands
    // is given no options to know "--seed" by.
    const Case cases[] = {
        {{"a"}, 2, 2, "expected 2 arguments, not 1"},
        {{"a", "b", "c"}, 1, 2, "expected 1 to 2 arguments, not 3"},
        {{}, 2, cli::AnyNumber, "expected at least 2 arguments, not 0"},
        {{"a", "--seed", "1"}, 3, 3, "unknown option --seed"},
    };
    for (const Case& c : cases) {
        try {
            cli::ReadOperands(c.args, c.least, c.most);
            ADD_FAILURE() << c.message << ": nothing thrown";
        } catch (const cli::UsageError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

// RunTool's status and what it printed on each stream.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome RunAs(std::vector<std::string> args,
              const std::function<void(const std::vector<std::string>&)>& body) {
    // The name must go in before any pointer is taken: inserting moves the strings, and a short
    // string keeps its text inside the moved object.
    args.insert(args.begin(), "tool");
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    // Only one capture per stream can be open at a time. Fetching the text in the return statement
    // ends both, so a test can call RunAs repeatedly.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = cli::RunTool({"tool", "usage: tool [--seed N] [--quiet] OUT"},
                                    static_cast<int>(argv.size()), argv.data(), body);
    return {status, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
}

TEST(RunTool, AnswersHelpAndVersionOnStandardOutput) {
    bool ran = false;
    const auto body = [&](const std::vector<std::string>& args) {
        Read(args);
        ran = true;
    };
    // In the third row "-h" wins although it is not first and an unknown option follows. Had the
    // body run, Read would have thrown at "-h" and the status would not be 0.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"--quiet", "-h", "--bogus"}}) {
        const Outcome help = RunAs(args, body);
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out, "usage: tool [--seed N] [--quiet] OUT\n");
        EXPECT_EQ(help.err, "");
    }
    const Outcome version = RunAs({"out", "--version"}, body);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tool " TAVRO_VERSION "\n");
    // One flag serves all four runs, so a single check at the end covers them.
    EXPECT_FALSE(ran);
}

TEST(RunTool, EndsAUsageErrorWithTheUsageAndOtherErrorsWithoutIt) {
    const Outcome usage =
        RunAs({"--bogus"}, [](const std::vector<std::string>& args) { Read(args); });
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.out, "");
    EXPECT_EQ(usage.err, "tool: unknown option --bogus\nusage: tool [--seed N] [--quiet] OUT\n");

    // An exception other than UsageError gives status 1 and its message alone, since the usage
    // would not help.
    const Outcome failure = RunAs(
        {}, [](const std::vector<std::string>&) { throw std::runtime_error("disk on fire"); });
    EXPECT_EQ(failure.status, 1);
    EXPECT_EQ(failure.err, "tool: disk on fire\n");

    // The body gets the arguments without the program name that RunAs put in front.
    const Outcome success = RunAs({"x"}, [](const std::vector<std::string>& args) {
        EXPECT_EQ(args, std::vector<std::string>{"x"});
    });
    EXPECT_EQ(success.status, 0);
    EXPECT_EQ(success.out + success.err, "");
}

} // namespace
