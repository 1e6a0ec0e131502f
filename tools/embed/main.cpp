// SPDX-License-Identifier: MIT
// embed: turns a file into a C++ source that defines a function returning its bytes, so the
// program carries its pictures and needs no file beside it.
//   embed INPUT OUTPUT HEADER NAMESPACE::FUNCTION [--graphic CLASS]
// With --graphic the bytes are prefixed as a picture's stored form: the class name with its
// length byte, then the file's length as a 32-bit little-endian number.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Arguments {
    std::filesystem::path input;
    std::filesystem::path output;
    std::string header;
    std::string nameSpace;
    std::string function;
    std::optional<std::string> graphicClass;
};

Arguments Parse(const std::vector<std::string>& args) {
    // The flag is accepted only as the fifth of six arguments, so a class name can't go missing
    // and the four positional ones keep their places.
    if (args.size() != 4 && !(args.size() == 6 && args[4] == "--graphic")) {
        throw std::runtime_error(
            "usage: embed INPUT OUTPUT HEADER NAMESPACE::FUNCTION [--graphic CLASS]");
    }
    // The split is at the last "::", so a nested namespace stays whole: a::b::Make gives a::b and
    // Make. A name that starts with its only "::" is refused, as it leaves no namespace to open in
    // the generated source.
    const auto colons = args[3].rfind("::");
    if (colons == std::string::npos || colons == 0) {
        throw std::runtime_error("the function must be named with its namespace");
    }
    Arguments parsed{
        args[0],     args[1], args[2], args[3].substr(0, colons), args[3].substr(colons + 2),
        std::nullopt};
    if (args.size() == 6) {
        parsed.graphicClass = args[5];
    }
    return parsed;
}

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    // Stream buffer iterators take the bytes as they are; formatted reading would skip those that
    // count as white space.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> StoredGraphic(const std::string& className,
                                        const std::vector<std::uint8_t>& file) {
    // The name's length must fit the single byte written before it and the file's length the four
    // bytes after it. Both are checked before the casts below, which would otherwise drop the high
    // bits silently.
    if (className.empty() || className.size() > 255 ||
        file.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::runtime_error("graphic class name or file too long for a stored picture");
    }
    // The braces make a vector of one element, the length byte. With parentheses it would be that
    // many zero bytes instead.
    std::vector<std::uint8_t> stored{static_cast<std::uint8_t>(className.size())};
    stored.insert(stored.end(), className.begin(), className.end());
    const auto length = static_cast<std::uint32_t>(file.size());
    // Lowest byte first, whatever the byte order of the machine that runs this: a file of 300
    // bytes gives 44, 1, 0, 0.
    for (int shift = 0; shift < 32; shift += 8) {
        stored.push_back(static_cast<std::uint8_t>(length >> shift));
    }
    stored.insert(stored.end(), file.begin(), file.end());
    return stored;
}

void WriteSource(const Arguments& args, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(args.output, std::ios::binary);
    // The header named on the command line is the only include, so it has to bring in std::uint8_t
    // and std::span as well as declare the function.
    out << "// Made by tools/embed from " << args.input.filename().string()
        << "; edit the file it comes from.\n"
        << "#include \"" << args.header << "\"\n\n"
        << "namespace " << args.nameSpace << " {\nnamespace {\n\n"
        << "const std::uint8_t Bytes[" << bytes.size() << "] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Twenty values to a line. Without the conversion to unsigned the stream would print each
        // byte as a character, not as a number.
        out << (i % 20 == 0 ? "\n    " : " ") << unsigned{bytes[i]} << ',';
    }
    out << "\n};\n\n} // namespace\n\n"
        << "std::span<const std::uint8_t> " << args.function << "() { return Bytes; }\n\n"
        << "} // namespace " << args.nameSpace << '\n';
    // Closing flushes what is still buffered, so the one check after it covers a failed open, a
    // failed write and a full disk.
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + args.output.string());
    }
}

} // namespace

int main(int argc, char** argv) {
    try {
        const Arguments args = Parse(std::vector<std::string>(argv + 1, argv + argc));
        auto bytes = ReadAll(args.input);
        // Checked before the prefix is added, which would hide an empty file. Without a prefix it
        // would give an array of size zero, which C++ does not allow.
        if (bytes.empty()) {
            throw std::runtime_error(args.input.string() + " is empty");
        }
        if (args.graphicClass) {
            bytes = StoredGraphic(*args.graphicClass, bytes);
        }
        WriteSource(args, bytes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "embed: %s\n", e.what());
        return 1;
    }
    return 0;
}
