// SPDX-License-Identifier: MIT
// make-page: makes one self-contained HTML file from a template and the files it inlines.
//   make-page TEMPLATE OUTPUT NAME=PATH... NAME=base64:PATH...
// @NAME@ in the template becomes the file's text, or with base64: its bytes in base64 (for
// data URLs and the WebAssembly). Text put in a script or style element is checked not to
// end it early.
#include "Base64.h"
#include "Template.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw makepage::TemplateError("cannot read " + path.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ValueOf(const std::string& name, const std::string& source) {
    constexpr std::string_view Base64Prefix = "base64:";
    if (source.starts_with(Base64Prefix)) {
        const std::string bytes = ReadAll(source.substr(Base64Prefix.size()));
        return makepage::Base64(
            {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    }
    std::string text = ReadAll(source);
    makepage::CheckInlineable(name, text);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: make-page TEMPLATE OUTPUT NAME=PATH... NAME=base64:PATH...\n");
        return 2;
    }
    try {
        std::map<std::string, std::string> values;
        for (std::size_t i = 2; i < args.size(); ++i) {
            const auto equals = args[i].find('=');
            if (equals == std::string::npos || equals == 0) {
                throw makepage::TemplateError("not NAME=PATH: " + args[i]);
            }
            const std::string name = args[i].substr(0, equals);
            values[name] = ValueOf(name, args[i].substr(equals + 1));
        }
        const std::string page = makepage::FillTemplate(ReadAll(args[0]), values);
        std::ofstream out(args[1], std::ios::binary);
        out << page;
        out.close();
        if (!out) {
            throw makepage::TemplateError("cannot write " + args[1]);
        }
    } catch (const makepage::TemplateError& e) {
        std::fprintf(stderr, "make-page: %s\n", e.what());
        return 1;
    }
    return 0;
}
