// A fixed table indexed from 1, so that code reads like formulas that count from 1.
#pragma once

#include <array>
#include <cstddef>

template <typename T, std::size_t N>
struct OneBased {
  std::array<T, N> items{};

  static constexpr std::size_t size() { return N; }
  constexpr T& operator[](std::size_t i) { return items[i - 1]; }
  constexpr const T& operator[](std::size_t i) const { return items[i - 1]; }
  friend constexpr bool operator==(const OneBased&, const OneBased&) = default;
};
