// Strict numbers from text.
#include "core/Parse.h"

#include <charconv>
#include <system_error>
#include <utility>

#include "core/StdCompat.h"

namespace eng {

namespace {

// Checks the characters before converting, since from_chars by itself stops quietly at the first
// one it cannot use. Refused text comes back as nullopt, never as a partly read value.
bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<uint64_t> parseWhole(std::string_view text, uint64_t max) {
    // UINT64_MAX has 20 digits, so longer text is refused, even when it is only padded with zeros.
    // A 20-digit number that is too large fails in from_chars.
    if (text.empty() || text.size() > 20) return std::nullopt;
    for (char c : text)
        if (!digit(c)) return std::nullopt;
    uint64_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n > max) return std::nullopt;
    return n;
}

std::optional<double> parseDecimal(std::string_view text) {
    if (text.empty() || text.size() > 64 || !digit(text.front())) return std::nullopt;
    int dots = 0;
    for (char c : text) {
        if (c == '.') ++dots;
        else if (!digit(c)) return std::nullopt;
    }
    if (dots > 1) return std::nullopt;
    double v = 0;
    // from_chars does not read a lone trailing dot as part of the number.
    std::string_view body = text.back() == '.' ? text.substr(0, text.size() - 1) : text;
    const char* end = parseFloat(body.data(), body.data() + body.size(), v);
    if (end != body.data() + body.size()) return std::nullopt;
    return v;
}

std::optional<std::pair<uint64_t, uint64_t>> parseSize(std::string_view text, uint64_t max) {
    size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    // Splits at the first 'x' only: "10x20x30" leaves "20x30" as the height, which parseWhole
    // refuses.
    auto w = parseWhole(text.substr(0, x), max), h = parseWhole(text.substr(x + 1), max);
    if (!w || !h) return std::nullopt;
    return std::make_pair(*w, *h);
}

}  // namespace eng
