// CompactReal: an extended real whose operations are calls of Real's own, made once in
// compact_real.cpp, for code that runs once per action of the page's user (the explorables,
// sections/explorables.hpp): there the WebAssembly module's bytes count, and each operation of
// the software kind, inlined wherever it is used, takes some 400 to 900 of them. The same
// operations on the same operands, one rounding each, so the same bits as Real's.
#pragma once

#include <concepts>

#include "real/real.hpp"

struct CompactReal {
  Real value;

  // Uninitialised, as a Real is.
  // cppcheck-suppress uninitMemberVar
  CompactReal() = default;
  // Reals and integers mix in, as they do into Real.
  constexpr CompactReal(Real x) : value(x) {}  // NOLINT(google-explicit-constructor)
  template <std::integral Integer>
  requires(!std::same_as<Integer, bool>) constexpr CompactReal(
      Integer n)  // NOLINT(google-explicit-constructor)
      : value(n) {}
};

// ValueOf: the extended real of either, for code written once for both.
constexpr Real ValueOf(CompactReal x) { return x.value; }
constexpr Real ValueOf(Real x) { return x; }

CompactReal operator+(CompactReal a, CompactReal b);
CompactReal operator-(CompactReal a, CompactReal b);
CompactReal operator*(CompactReal a, CompactReal b);
CompactReal operator/(CompactReal a, CompactReal b);
CompactReal operator-(CompactReal x);
bool operator<(CompactReal a, CompactReal b);
bool operator<=(CompactReal a, CompactReal b);
bool operator>(CompactReal a, CompactReal b);
bool operator>=(CompactReal a, CompactReal b);
bool operator==(CompactReal a, CompactReal b);
CompactReal Abs(CompactReal x);
CompactReal Sqrt(CompactReal x);
double ToDouble(CompactReal x);
