#pragma once
// Integer and rounding rules of the game logic.
//
// Round: nearest integer, halves to even (2.5 -> 2, 3.5 -> 4).
// Trunc: towards zero.
// Integer division and mod: C++ '/' and '%' (the remainder keeps the dividend's sign).
//
// Converting a real that is NaN, infinite or out of range to an integer is undefined in C++,
// so every such conversion goes through CheckedToInt: NaN gives 0, anything beyond the range
// of the target type gives its nearest bound.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace pelicarto {

template <typename Int>
constexpr Int CheckedToInt(long double v) noexcept {
  static_assert(std::is_integral_v<Int>);
  if (v != v) return 0;  // NaN
  constexpr long double lo = static_cast<long double>(std::numeric_limits<Int>::min());
  constexpr long double hi = static_cast<long double>(std::numeric_limits<Int>::max());
  if (v <= lo) return std::numeric_limits<Int>::min();
  if (v >= hi) return std::numeric_limits<Int>::max();
  return static_cast<Int>(v);
}

// Nearest integer, halves to even.
inline int64_t Round(long double v) noexcept { return CheckedToInt<int64_t>(std::nearbyintl(v)); }

// Integer part, cut towards zero.
inline int64_t Trunc(long double v) noexcept { return CheckedToInt<int64_t>(std::truncl(v)); }

// Fractional part with the sign of v (v - Trunc(v)); 0 for non-finite input.
inline long double Frac(long double v) noexcept {
  if (!std::isfinite(v)) return 0;
  return v - std::truncl(v);
}

// Remainder with the sign of the dividend; a zero divisor gives 0 instead of a trap.
template <typename Int>
constexpr Int Mod(Int a, Int b) noexcept {
  static_assert(std::is_integral_v<Int>);
  if (b == 0) return 0;
  if constexpr (std::is_signed_v<Int>) {
    if (b == -1) return 0;  // avoids the overflow of min % -1
  }
  return a % b;
}

// Decimal text of value with "0" in front until it is at least `width` characters long.
inline std::string PadNumber(uint8_t width, int64_t value) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

}  // namespace pelicarto
