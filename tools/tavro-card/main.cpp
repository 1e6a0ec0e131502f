// SPDX-License-Identifier: MIT
// tavro-card: writes the greeting's web page with a personal message built in, one file that
// can go out as it is, attached to a mail.
#include "CardPage.h"
#include "GreetingPage.h"
#include "cli/Arguments.h"
#include "cli/ReadFile.h"
#include "cli/SafeOutput.h"
#include "message/Message.h"
#include "message/MessageError.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Far more than the greeting's page, a few MB.
constexpr cli::ReadLimit PageLimit{16 << 20, "the greeting's page"};

constexpr cli::Tool Tool{"tavro-card", "usage: tavro-card --message TEXT [--page PAGE] OUT.html"};

void Run(const std::vector<std::string>& args) {
    std::optional<std::string> text;
    std::filesystem::path page = TAVRO_INSTALLED_PAGE;
    std::vector<std::string> outputs;
    const cli::Option options[] = {
        cli::WithValue("--message", cli::Into(text)),
        cli::WithValue("--page", cli::Into(page)),
    };
    cli::ReadArguments(args, options,
                       [&](const std::string& operand) { outputs.push_back(operand); });
    if (!text) {
        throw cli::UsageError("--message TEXT is needed: the card's message");
    }
    if (outputs.size() != 1) {
        throw cli::UsageError("expected one OUT.html, the card to write");
    }
    std::string card;
    try {
        (void)message::ReadMessage(*text); // the page reads it again, with the same code
        std::string greeting = cli::ReadTextFile(page, PageLimit);
        tavrocard::CheckGreetingPage(greeting, TAVRO_VERSION);
        card = tavrocard::PageWithMessage(std::move(greeting), *text);
    } catch (const message::MessageError& e) {
        throw cli::UsageError(e.what());
    } catch (const tavrocard::CardError& e) {
        throw cli::UsageError(page.string() + " is " + e.what());
    }
    cli::WriteFile(outputs[0], card, {page});
}

} // namespace

int main(int argc, char** argv) {
    return cli::RunTool(Tool, argc, argv, Run);
}
