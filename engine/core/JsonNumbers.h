// Numbers read from outside JSON (run records, snapshots) checked for their
// kind and range before they are converted: a fraction where a whole number
// belongs, or 1e30 where an int belongs, is refused instead of converted.
// Depends on nlohmann-json.
#pragma once
#include <cmath>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace eng {

// A whole number written as one (not 1.0, not 1e3) within [lo, hi].
inline std::optional<int64_t> jsonWhole(const nlohmann::json& j, int64_t lo, int64_t hi) {
    if (j.is_number_unsigned()) {
        uint64_t v = j.get<uint64_t>();
        if (hi < 0 || v > uint64_t(hi)) return std::nullopt;
        if (lo > 0 && v < uint64_t(lo)) return std::nullopt;
        return int64_t(v);
    }
    if (!j.is_number_integer()) return std::nullopt;
    int64_t v = j.get<int64_t>();
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

// Any finite number within [lo, hi], as a double.
inline std::optional<double> jsonNumber(const nlohmann::json& j, double lo, double hi) {
    if (!j.is_number()) return std::nullopt;
    double v = j.get<double>();
    if (!std::isfinite(v) || v < lo || v > hi) return std::nullopt;
    return v;
}

}  // namespace eng
