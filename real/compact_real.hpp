// CompactReal: Real for code that the WebAssembly module holds but where its run does not spend
// its time: the orbit's conversions (a hundred operations each, some 150 conversions a run,
// beside some 1,700 sines, cosines and arctangents) and what runs once per action of the page's
// user (the explorables, sections/explorables.hpp).
//
// In the module it is a structure around a Real whose operations are calls of one copy of each.
// There each operation of the software kind, inlined wherever it is used, takes some 400 to 900
// bytes, and a function of a hundred of them a frame of kilobytes; the calls take a few bytes
// each, and the run as long or less (docs/web.md has both measured). Elsewhere CompactReal is
// Real itself, so that the native code is Real's: an x87 instruction, or the software kind's
// inline path, where the run's instructions count and its bytes do not. Either way the same
// operations on the same operands, one rounding each, so the same bits. Code written for both
// reads the Real of a CompactReal with ValueOf.
#pragma once

#include <concepts>
#include <cstdint>

#include "real/real.hpp"

// ValueOf: the Real of a CompactReal, and of a Real, for code written for both; ValueIn (below)
// the Real that a CompactReal holds, to be written.
constexpr Real ValueOf(Real x) { return x; }

#if defined(__wasm__)

#define COMPACT_REAL_INLINE [[gnu::always_inline]] inline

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

constexpr Real ValueOf(CompactReal x) { return x.value; }
// ValueIn: the Real that x holds, for a function to write (as SinCos writes its results).
constexpr Real& ValueIn(CompactReal& x) { return x.value; }

// The module's calls take and return each extended real as the two 64-bit halves of one
// 128-bit integer, which WebAssembly passes as two values: a SoftReal, a structure, would be
// copied into the caller's frame in memory and passed by its address. Every bit of the
// encoding passes, NaN payloads included.
namespace compact_real {

static_assert(SEMINAR_SOFTWARE_REAL, "WebAssembly has no x87: Real is SoftReal");

__extension__ using Words = unsigned __int128;

COMPACT_REAL_INLINE Words WordsOf(CompactReal x) {
  return x.value.mantissa | static_cast<Words>(x.value.signExponent) << 64;
}

COMPACT_REAL_INLINE CompactReal RealOf(Words w) {
  return RealFromBits(static_cast<std::uint16_t>(w >> 64), static_cast<std::uint64_t>(w));
}

[[gnu::noinline]] inline Words Add(Words a, Words b) {
  return WordsOf(RealOf(a).value + RealOf(b).value);
}
[[gnu::noinline]] inline Words Subtract(Words a, Words b) {
  return WordsOf(RealOf(a).value - RealOf(b).value);
}
[[gnu::noinline]] inline Words Multiply(Words a, Words b) {
  return WordsOf(RealOf(a).value * RealOf(b).value);
}
[[gnu::noinline]] inline Words Divide(Words a, Words b) {
  return WordsOf(RealOf(a).value / RealOf(b).value);
}
[[gnu::noinline]] inline Words Negate(Words x) { return WordsOf(-RealOf(x).value); }
[[gnu::noinline]] inline bool Less(Words a, Words b) { return RealOf(a).value < RealOf(b).value; }
[[gnu::noinline]] inline bool LessOrEqual(Words a, Words b) {
  return RealOf(a).value <= RealOf(b).value;
}
[[gnu::noinline]] inline bool Equal(Words a, Words b) { return RealOf(a).value == RealOf(b).value; }
[[gnu::noinline]] inline Words AbsOf(Words x) { return WordsOf(Abs(RealOf(x).value)); }
[[gnu::noinline]] inline Words SqrtOf(Words x) { return WordsOf(Sqrt(RealOf(x).value)); }
[[gnu::noinline]] inline double DoubleOf(Words x) { return ToDouble(RealOf(x).value); }

}  // namespace compact_real

COMPACT_REAL_INLINE CompactReal operator+(CompactReal a, CompactReal b) {
  using namespace compact_real;
  return RealOf(Add(WordsOf(a), WordsOf(b)));
}
COMPACT_REAL_INLINE CompactReal operator-(CompactReal a, CompactReal b) {
  using namespace compact_real;
  return RealOf(Subtract(WordsOf(a), WordsOf(b)));
}
COMPACT_REAL_INLINE CompactReal operator*(CompactReal a, CompactReal b) {
  using namespace compact_real;
  return RealOf(Multiply(WordsOf(a), WordsOf(b)));
}
COMPACT_REAL_INLINE CompactReal operator/(CompactReal a, CompactReal b) {
  using namespace compact_real;
  return RealOf(Divide(WordsOf(a), WordsOf(b)));
}
COMPACT_REAL_INLINE CompactReal operator-(CompactReal x) {
  using namespace compact_real;
  return RealOf(Negate(WordsOf(x)));
}
COMPACT_REAL_INLINE bool operator<(CompactReal a, CompactReal b) {
  using namespace compact_real;
  return Less(WordsOf(a), WordsOf(b));
}
COMPACT_REAL_INLINE bool operator<=(CompactReal a, CompactReal b) {
  using namespace compact_real;
  return LessOrEqual(WordsOf(a), WordsOf(b));
}
COMPACT_REAL_INLINE bool operator==(CompactReal a, CompactReal b) {
  using namespace compact_real;
  return Equal(WordsOf(a), WordsOf(b));
}
COMPACT_REAL_INLINE CompactReal Abs(CompactReal x) {
  using namespace compact_real;
  return RealOf(AbsOf(WordsOf(x)));
}
COMPACT_REAL_INLINE CompactReal Sqrt(CompactReal x) {
  using namespace compact_real;
  return RealOf(SqrtOf(WordsOf(x)));
}
COMPACT_REAL_INLINE double ToDouble(CompactReal x) {
  return compact_real::DoubleOf(compact_real::WordsOf(x));
}
// a > b is b < a and a >= b is b <= a (a NaN compares false both ways): one call each.
COMPACT_REAL_INLINE bool operator>(CompactReal a, CompactReal b) { return b < a; }
COMPACT_REAL_INLINE bool operator>=(CompactReal a, CompactReal b) { return b <= a; }

#undef COMPACT_REAL_INLINE

#else

using CompactReal = Real;

// x is to be written, not read: it may be uninitialised.
// cppcheck-suppress uninitvar
constexpr Real& ValueIn(Real& x) { return x; }

#endif
