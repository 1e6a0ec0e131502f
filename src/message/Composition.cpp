// SPDX-License-Identifier: MIT
#include "Composition.h"

#include <algorithm>
#include <array>

namespace message {
namespace {

// Written once from Unicode 14's canonical decompositions: every character of the message
// font that decomposes is a letter and one accent. Ascending by base, then mark.
struct Pair {
    char32_t base;
    char32_t mark;
    char32_t composed;
};
constexpr std::array Pairs = std::to_array<Pair>({
    {0x0041, 0x0300, 0x00C0}, // À
    {0x0041, 0x0301, 0x00C1}, // Á
    {0x0041, 0x0302, 0x00C2}, // Â
    {0x0041, 0x0303, 0x00C3}, // Ã
    {0x0041, 0x0308, 0x00C4}, // Ä
    {0x0041, 0x030A, 0x00C5}, // Å
    {0x0043, 0x0327, 0x00C7}, // Ç
    {0x0045, 0x0300, 0x00C8}, // È
    {0x0045, 0x0301, 0x00C9}, // É
    {0x0045, 0x0302, 0x00CA}, // Ê
    {0x0045, 0x0308, 0x00CB}, // Ë
    {0x0049, 0x0300, 0x00CC}, // Ì
    {0x0049, 0x0301, 0x00CD}, // Í
    {0x0049, 0x0302, 0x00CE}, // Î
    {0x0049, 0x0308, 0x00CF}, // Ï
    {0x004E, 0x0303, 0x00D1}, // Ñ
    {0x004F, 0x0300, 0x00D2}, // Ò
    {0x004F, 0x0301, 0x00D3}, // Ó
    {0x004F, 0x0302, 0x00D4}, // Ô
    {0x004F, 0x0303, 0x00D5}, // Õ
    {0x004F, 0x0308, 0x00D6}, // Ö
    {0x0053, 0x030C, 0x0160}, // Š
    {0x0055, 0x0300, 0x00D9}, // Ù
    {0x0055, 0x0301, 0x00DA}, // Ú
    {0x0055, 0x0302, 0x00DB}, // Û
    {0x0055, 0x0308, 0x00DC}, // Ü
    {0x0059, 0x0301, 0x00DD}, // Ý
    {0x0059, 0x0308, 0x0178}, // Ÿ
    {0x005A, 0x030C, 0x017D}, // Ž
    {0x0061, 0x0300, 0x00E0}, // à
    {0x0061, 0x0301, 0x00E1}, // á
    {0x0061, 0x0302, 0x00E2}, // â
    {0x0061, 0x0303, 0x00E3}, // ã
    {0x0061, 0x0308, 0x00E4}, // ä
    {0x0061, 0x030A, 0x00E5}, // å
    {0x0063, 0x0327, 0x00E7}, // ç
    {0x0065, 0x0300, 0x00E8}, // è
    {0x0065, 0x0301, 0x00E9}, // é
    {0x0065, 0x0302, 0x00EA}, // ê
    {0x0065, 0x0308, 0x00EB}, // ë
    {0x0069, 0x0300, 0x00EC}, // ì
    {0x0069, 0x0301, 0x00ED}, // í
    {0x0069, 0x0302, 0x00EE}, // î
    {0x0069, 0x0308, 0x00EF}, // ï
    {0x006E, 0x0303, 0x00F1}, // ñ
    {0x006F, 0x0300, 0x00F2}, // ò
    {0x006F, 0x0301, 0x00F3}, // ó
    {0x006F, 0x0302, 0x00F4}, // ô
    {0x006F, 0x0303, 0x00F5}, // õ
    {0x006F, 0x0308, 0x00F6}, // ö
    {0x0073, 0x030C, 0x0161}, // š
    {0x0075, 0x0300, 0x00F9}, // ù
    {0x0075, 0x0301, 0x00FA}, // ú
    {0x0075, 0x0302, 0x00FB}, // û
    {0x0075, 0x0308, 0x00FC}, // ü
    {0x0079, 0x0301, 0x00FD}, // ý
    {0x0079, 0x0308, 0x00FF}, // ÿ
    {0x007A, 0x030C, 0x017E}, // ž
});

// The characters whose canonical form is a single other one that the font has (or an
// accent of Pairs): NFC replaces them, whatever follows. Ascending.
struct Singleton {
    char32_t from;
    char32_t to;
};
constexpr std::array Singletons = std::to_array<Singleton>({
    {0x0340, 0x0300}, // combining grave tone mark
    {0x0341, 0x0301}, // combining acute tone mark
    {0x037E, 0x003B}, // greek question mark
    {0x0387, 0x00B7}, // greek ano teleia
    {0x1FEF, 0x0060}, // greek varia
    {0x1FFD, 0x00B4}, // greek oxia
    {0x212A, 0x004B}, // kelvin sign
    {0x212B, 0x00C5}, // angstrom sign
});

char32_t Canonical(char32_t c) {
    const auto* found =
        std::lower_bound(Singletons.begin(), Singletons.end(), c,
                         [](const Singleton& s, char32_t wanted) { return s.from < wanted; });
    return found != Singletons.end() && found->from == c ? found->to : c;
}

// The character base and mark compose to, or 0.
char32_t Compose(char32_t base, char32_t mark) {
    const auto* found = std::lower_bound(
        Pairs.begin(), Pairs.end(), Pair{base, mark, 0}, [](const Pair& a, const Pair& b) {
            return a.base != b.base ? a.base < b.base : a.mark < b.mark;
        });
    return found != Pairs.end() && found->base == base && found->mark == mark ? found->composed : 0;
}

} // namespace

std::u32string ComposeAccents(std::u32string_view text) {
    std::u32string composed;
    composed.reserve(text.size());
    for (const char32_t c : text) {
        const char32_t canonical = Canonical(c);
        const char32_t pair = composed.empty() ? 0 : Compose(composed.back(), canonical);
        if (pair != 0) {
            composed.back() = pair;
        } else {
            composed.push_back(canonical);
        }
    }
    return composed;
}

} // namespace message
