// Strict reading of numbers written as text (command-line values, the parts of
// a size): the whole text must be the number, in plain decimal, within range.
// No sign, no spaces, no hex, no "inf" or "nan", and the same result in every
// locale. Depends on nothing.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace eng {

// Digits only, at most `max`.
std::optional<uint64_t> parseWhole(std::string_view text, uint64_t max = UINT64_MAX);

// Digits with at most one '.' among or after them ("12", "1.5", "0.25", "3.");
// at least one digit before the dot. Finite by construction.
std::optional<double> parseDecimal(std::string_view text);

// "WIDTHxHEIGHT", each part as parseWhole up to `max`.
std::optional<std::pair<uint64_t, uint64_t>> parseSize(std::string_view text, uint64_t max = 100000);

}  // namespace eng
