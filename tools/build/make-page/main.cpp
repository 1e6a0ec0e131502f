// SPDX-License-Identifier: MIT
// make-page: makes one self-contained HTML file from a template and the files it inlines.
//   make-page TEMPLATE OUTPUT NAME=PATH... NAME=base64:PATH...
// @NAME@ in the template becomes the file's text, or with base64: its bytes in base64 (for
// data URLs and the WebAssembly). Text put in a script or style element is checked not to
// end it early.
#include "Base64.h"
#include "Template.h"
#include "cli/Arguments.h"
#include "cli/ReadFile.h"
#include "cli/SafeOutput.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr cli::Tool Tool{"make-page",
                         "usage: make-page TEMPLATE OUTPUT NAME=PATH... NAME=base64:PATH..."};

// Far more than the page's parts; the page is a few MB.
constexpr cli::ReadLimit PartLimit{64 << 20, "a part of the page"};

// The file a NAME=PATH or NAME=base64:PATH names, as the page takes it; its path is added to
// `inputs`.
std::string ValueOf(const std::string& name, const std::string& source,
                    std::vector<std::filesystem::path>& inputs) {
    constexpr std::string_view Base64Prefix = "base64:";
    if (source.starts_with(Base64Prefix)) {
        inputs.emplace_back(source.substr(Base64Prefix.size()));
        return makepage::Base64(cli::ReadFile(inputs.back(), PartLimit));
    }
    inputs.emplace_back(source);
    std::string text = cli::ReadTextFile(source, PartLimit);
    makepage::CheckInlineable(name, text);
    return text;
}

void Run(const std::vector<std::string>& args) {
    const std::vector<std::string> operands = cli::ReadOperands(args, 2, cli::AnyNumber);
    std::vector<std::filesystem::path> inputs{operands[0]};
    std::map<std::string, std::string> values;
    for (std::size_t i = 2; i < operands.size(); ++i) {
        const auto equals = operands[i].find('=');
        if (equals == std::string::npos || equals == 0) {
            throw makepage::TemplateError("not NAME=PATH: " + operands[i]);
        }
        const std::string name = operands[i].substr(0, equals);
        values[name] = ValueOf(name, operands[i].substr(equals + 1), inputs);
    }
    const std::string page =
        makepage::FillTemplate(cli::ReadTextFile(operands[0], PartLimit), values);
    cli::WriteFile(operands[1], page, inputs);
}

} // namespace

int main(int argc, char** argv) {
    return cli::RunTool(Tool, argc, argv, Run);
}
