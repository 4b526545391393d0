// The few C++20 library pieces the web build's standard library (libc++ 13)
// lacks, in one place; with the desktop's library each is the standard one.
//  - <coroutine>: libc++ 13 has the same types in <experimental/coroutine>.
//  - AtomicShared<T>: std::atomic<std::shared_ptr<T>>, or the shared_ptr
//    atomic free functions where that specialisation is missing.
//  - parseFloat: std::from_chars for a float or double, or strtod on a copy.
//  - bitCast: std::bit_cast, or the compiler's builtin it is made of.
#pragma once
#include <atomic>
#include <bit>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <version>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

#ifdef __cpp_lib_to_chars
#include <charconv>
#define ENG_FLOAT_FROM_CHARS 1
#endif

namespace eng {

template <class To, class From>
constexpr To bitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From));
#ifdef __cpp_lib_bit_cast
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

#ifdef __cpp_lib_atomic_shared_ptr
template <class T>
using AtomicShared = std::atomic<std::shared_ptr<T>>;
#else
template <class T>
class AtomicShared {
public:
    AtomicShared() = default;
    AtomicShared(const AtomicShared&) = delete;
    AtomicShared& operator=(const AtomicShared&) = delete;
    std::shared_ptr<T> load() const { return std::atomic_load(&p_); }
    void store(std::shared_ptr<T> p) { std::atomic_store(&p_, std::move(p)); }
    bool compare_exchange_weak(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
        return std::atomic_compare_exchange_weak(&p_, &expected, std::move(desired));
    }
    bool compare_exchange_strong(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
        return std::atomic_compare_exchange_strong(&p_, &expected, std::move(desired));
    }
    operator std::shared_ptr<T>() const { return load(); }

private:
    std::shared_ptr<T> p_;
};
#endif

// Reads a number at the start of [p, end) in the C locale's form; the end of
// what was read, or null when no number starts there.
template <class T>
const char* parseFloat(const char* p, const char* end, T& out) {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
#ifdef ENG_FLOAT_FROM_CHARS
    auto [next, ec] = std::from_chars(p, end, out);
    return ec == std::errc() ? next : nullptr;
#else
    // strtod wants a terminated string and reads forms from_chars does not
    // (leading spaces, "+", hex, "inf"): copy the plain number's characters only.
    size_t n = 0;
    while (p + n < end && n < 64 && std::string_view("0123456789+-.eE").find(p[n]) != std::string_view::npos) ++n;
    if (n == 0 || p[0] == '+') return nullptr;
    std::string s(p, n);
    char* stop = nullptr;
    out = T(std::strtod(s.c_str(), &stop));
    return stop == s.c_str() ? nullptr : p + (stop - s.c_str());
#endif
}

}  // namespace eng
