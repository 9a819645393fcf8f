#include "real/decimal.hpp"

#include <gmpxx.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "testing/mpfr_reference.hpp"
#include "testing/real_conversions.hpp"

namespace {

// ---- The table of powers of five, against GMP ---------------------------------------------

mpz_class Power(unsigned base, int exponent) {
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), base, static_cast<unsigned long>(exponent));
  return power;
}

mpz_class Entry(const PowerOfFive& power) {
  return (mpz_class(power.high) << 64) + mpz_class(power.low);
}

TEST(PowersOfFive, AreTheTop128BitsOfTheExactPowers) {
  for (int j = 0; j < POWER_OF_FIVE_COUNT; ++j) {
    SCOPED_TRACE("5^" + std::to_string(j));
    const PowerOfFive& power = POWERS_OF_FIVE[static_cast<std::size_t>(j)];
    const mpz_class exact = Power(5, j);
    const mpz_class scaled = power.scale >= 0 ? mpz_class(exact << power.scale)
                                              : mpz_class(exact >> -power.scale);  // rounded down
    EXPECT_EQ(Entry(power), scaled);
    EXPECT_EQ(mpz_sizeinbase(Entry(power).get_mpz_t(), 2), 128u);  // 2^127 <= entry < 2^128
    // Exact exactly while 5^j fits in 128 bits.
    EXPECT_EQ(power.scale >= 0, mpz_sizeinbase(exact.get_mpz_t(), 2) <= 128);
    EXPECT_EQ(power.scale >= 0, j < EXACT_POWER_OF_FIVE_COUNT);
  }
}

mpz_class Mod(const mpz_class& v, const mpz_class& m) {
  mpz_class r;
  mpz_fdiv_r(r.get_mpz_t(), v.get_mpz_t(), m.get_mpz_t());
  return r;
}

// The least x >= 0 with lo <= a x mod m <= hi, for 0 <= lo <= hi < m; -1 when there is none.
// Euclid's algorithm: unless a multiple of a already falls between lo and hi, a x = v + m y
// with v in the window, and y is the least solution of the same problem for m mod a modulo a,
// with the window mirrored.
mpz_class LeastInWindow(const mpz_class& a, const mpz_class& m, const mpz_class& lo,
                        const mpz_class& hi) {
  const mpz_class step = Mod(a, m);
  if (lo == 0) return 0;
  if (step == 0) return -1;
  mpz_class x = (lo + step - 1) / step;
  if (step * x <= hi) return x;
  const mpz_class y = LeastInWindow(Mod(m, step), step, Mod(-hi, step), Mod(-lo, step));
  if (y < 0) return -1;
  x = (lo + m * y + step - 1) / step;
  return step * x - m * y <= hi ? x : mpz_class(-1);
}

// Every x from `from` to from + count - 1 with lo <= a x mod m <= hi, in order.
std::vector<mpz_class> AllInWindow(const mpz_class& a, const mpz_class& m, const mpz_class& lo,
                                   const mpz_class& hi, const mpz_class& from,
                                   const mpz_class& count) {
  std::vector<mpz_class> found;
  for (mpz_class start = from; start < from + count;) {
    // a (start + y) mod m in the window: a y mod m in the window moved down by a start.
    const mpz_class offset = Mod(a * start, m);
    const mpz_class low = Mod(lo - offset, m);
    const mpz_class high = Mod(hi - offset, m);
    mpz_class y = low <= high ? LeastInWindow(a, m, low, high) : LeastInWindow(a, m, low, m - 1);
    if (low > high) {
      const mpz_class wrapped = LeastInWindow(a, m, 0, high);
      if (wrapped >= 0 && (y < 0 || wrapped < y)) y = wrapped;
    }
    if (y < 0 || start + y >= from + count) break;
    found.push_back(start + y);
    start += y + 1;
  }
  return found;
}

TEST(WindowSearch, FindsWhatTryingEveryMultipleFinds) {
  std::mt19937_64 rng(3);
  for (int i = 0; i < 3000; ++i) {
    const long m = std::uniform_int_distribution<long>(2, 400)(rng);
    const long a = std::uniform_int_distribution<long>(0, m - 1)(rng);
    const long lo = std::uniform_int_distribution<long>(0, m - 1)(rng);
    const long hi = std::uniform_int_distribution<long>(lo, m - 1)(rng);
    std::vector<mpz_class> expected;
    for (long x = 5; x < 5 + 2 * m; ++x)
      if (a * x % m >= lo && a * x % m <= hi) expected.emplace_back(x);
    ASSERT_EQ(AllInWindow(a, m, lo, hi, 5, 2 * m), expected)
        << "a " << a << ", m " << m << ", window " << lo << " to " << hi;
  }
}

// The binades whose 18-digit scale needs 5^j with j = 56 to 63, each with the shift r of
// RoundTo18Digits: N = m T / 2^r.
struct TruncatedBinade {
  int b;
  int j;
  int r;
};

std::vector<TruncatedBinade> TruncatedBinades() {
  std::vector<TruncatedBinade> binades;
  for (int b = -200; b <= 0; ++b) {
    const int j = 17 - static_cast<int>(std::floor(b * std::log10(2.0L)));
    if (j < EXACT_POWER_OF_FIVE_COUNT || j >= POWER_OF_FIVE_COUNT) continue;
    binades.push_back({b, j, POWERS_OF_FIVE[static_cast<std::size_t>(j)].scale + 63 - j - b});
  }
  return binades;
}

// A truncated power leaves the product m T short of the exact one by less than m < 2^64, so a
// decision can change only when m T lies less than 2^64 below a multiple of 2^(r-1) (the half
// and the whole of the last place). No mantissa of these binades comes that close.
TEST(PowersOfFive, TheTruncatedOnesDecideEveryValueOfTheirBinades) {
  const std::vector<TruncatedBinade> binades = TruncatedBinades();
  EXPECT_EQ(binades.size(), 26u);
  for (const TruncatedBinade& binade : binades) {
    const mpz_class unit = mpz_class(1) << (binade.r - 1);
    const std::vector<mpz_class> close =
        AllInWindow(Entry(POWERS_OF_FIVE[static_cast<std::size_t>(binade.j)]), unit,
                    unit - (mpz_class(1) << 64), unit - 1, mpz_class(1) << 63, mpz_class(1) << 63);
    EXPECT_TRUE(close.empty()) << "binade " << binade.b << ": " << close.size() << " mantissas";
  }
}

// The same search at full size, with a window 2^56 times narrower than the whole: it finds
// about 2^63 / 2^56 = 128 mantissas, each of them truly in the window.
TEST(PowersOfFive, TheWindowSearchWorksAtFullSize) {
  const TruncatedBinade binade = TruncatedBinades().front();
  const mpz_class power = Entry(POWERS_OF_FIVE[static_cast<std::size_t>(binade.j)]);
  const mpz_class unit = mpz_class(1) << (binade.r - 1);
  const mpz_class width = unit >> 56;
  const std::vector<mpz_class> found =
      AllInWindow(power, unit, unit - width, unit - 1, mpz_class(1) << 63, mpz_class(1) << 63);
  EXPECT_GT(found.size(), 64u);
  EXPECT_LT(found.size(), 256u);
  for (const mpz_class& m : found) EXPECT_GE(Mod(m * power, unit), unit - width);
}

// ---- Integer digits -----------------------------------------------------------------------

TEST(DecimalLength, ChangesAtEveryPowerOfTen) {
  EXPECT_EQ(DecimalLength(0), 1);
  for (std::size_t k = 0; k < POWERS_OF_TEN.size(); ++k) {
    const std::uint64_t power = POWERS_OF_TEN[k];
    EXPECT_EQ(DecimalLength(power), static_cast<int>(k) + 1) << power;
    EXPECT_EQ(DecimalLength(power - 1), k == 0 ? 1 : static_cast<int>(k)) << power - 1;
  }
  // Every bit width, where the first estimate changes.
  for (int bits = 1; bits <= 64; ++bits) {
    const std::uint64_t top = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
    for (std::uint64_t n : {top, top / 2 + 1})
      EXPECT_EQ(DecimalLength(n), static_cast<int>(std::to_string(n).size())) << n;
  }
}

std::string EighteenDigits(std::uint64_t n) {
  char text[18];
  Put18Digits(n, text);
  return {text, sizeof text};
}

std::string Printed18(std::uint64_t n) {
  char text[24];
  std::snprintf(text, sizeof text, "%018llu", static_cast<unsigned long long>(n));
  return text;
}

TEST(Put18Digits, WritesEveryDigitWithLeadingZeros) {
  for (std::uint64_t n : {0ull, 1ull, 9ull, 10ull, 99ull, 100ull, 12345678ull, 99999999ull,
                          100000000ull, 999999999999999999ull, 100000000000000000ull,
                          123456789012345678ull, 909090909090909090ull, 99999999999999999ull})
    EXPECT_EQ(EighteenDigits(n), Printed18(n));
  std::mt19937_64 rng(5);
  std::uniform_int_distribution<std::uint64_t> below18(0, 999999999999999999ull);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t n = below18(rng);
    ASSERT_EQ(EighteenDigits(n), Printed18(n));
  }
}

// ---- 18 significant digits ----------------------------------------------------------------

// The two references, each independent of the program's arithmetic: the C library's digits of
// the exact value (a long double holds every extended real, the x87 format itself on x86-64,
// binary128 elsewhere), and the exact rational |x| from GMP.
Decimal18 ProgramDigits(Real x) { return RoundTo18Digits(x); }

std::string LibraryText(Real x) {
  char text[40];
  const auto result = std::to_chars(text, text + sizeof text, ToLongDouble(Abs(x)),
                                    std::chars_format::scientific, 17);
  return {text, result.ptr};
}

// The decimal in std::to_chars's own form, D.DDDDDDDDDDDDDDDDDe+PP.
std::string ScientificText(const Decimal18& d) {
  char text[40];
  std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(d.digits));
  std::string s(text);
  std::snprintf(text, sizeof text, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
  return s.substr(0, 1) + "." + s.substr(1) + text;
}

// |x| rounded to 18 digits from its exact value num / den (m 2^e, a denormal's exponent field
// counting as 1): the decimal exponent p by exact comparisons with powers of ten, then
// floor(|x| 10^(17 - p)) and its remainder against one half.
std::string ExactText(Real x) {
  const RealBits bits = BitsOfReal(x);
  const int e = std::max(bits.signExponent & 0x7FFF, 1) - 16383 - 63;
  mpz_class num = mpz_class(bits.mantissa) << std::max(e, 0);
  mpz_class den = mpz_class(1) << std::max(-e, 0);
  // num / den >= 10^p
  auto reaches = [&](int p) {
    return p >= 0 ? num >= den * Power(10, p) : num * Power(10, -p) >= den;
  };
  const long bits2 = static_cast<long>(mpz_sizeinbase(num.get_mpz_t(), 2)) -
                     static_cast<long>(mpz_sizeinbase(den.get_mpz_t(), 2));
  int p = static_cast<int>(std::floor(static_cast<double>(bits2) * 0.30103));
  while (!reaches(p)) --p;
  while (reaches(p + 1)) ++p;
  if (17 - p >= 0)
    num *= Power(10, 17 - p);
  else
    den *= Power(10, p - 17);
  mpz_class digits;
  mpz_class rest;
  mpz_fdiv_qr(digits.get_mpz_t(), rest.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
  const int half = cmp(2 * rest, den);
  if (half > 0 || (half == 0 && mpz_odd_p(digits.get_mpz_t()) != 0)) ++digits;
  if (digits == Power(10, 18)) {
    digits = Power(10, 17);
    ++p;
  }
  return ScientificText({digits.get_ui(), p});
}

std::string Describe(Real x) { return RealText(x); }

// The program's digits against both references.
testing::AssertionResult GivesBothReferencesDigits(Real x) {
  const std::string ours = ScientificText(ProgramDigits(x));
  const std::string exact = ExactText(x);
  const std::string library = LibraryText(x);
  if (ours == exact && ours == library) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << Describe(x) << ": " << ours << ", exactly " << exact << ", by the library " << library;
}

Real Next(Real x, int steps) {
  for (; steps > 0; --steps) x = NextReal(x, REAL_INFINITY);
  for (; steps < 0; ++steps) x = NextReal(x, -REAL_INFINITY);
  return x;
}

Real Decimal(const std::string& text) { return RealFromDecimal(text.c_str()); }

struct DigitsCase {
  const char* what;
  Real x;
  const char* text;  // the digits worked out by hand, where they are known; else nullptr
};

TEST(RoundTo18Digits, GivesTheExactDigits) {
  const DigitsCase cases[] = {
      {"one", Real{1.0}, "1.00000000000000000e+00"},
      {"a negative value: its magnitude", -Real{0.125}, "1.25000000000000000e-01"},
      // 1 + 2^-18 = 1.000003814697265625 and 1 + 3 2^-18 = 1.000011444091796875: exact ties of
      // the 18th digit go to the even digit.
      {"a tie, down to even", Real{1.000003814697265625}, "1.00000381469726562e+00"},
      {"a tie, up to even", Real{1.000011444091796875}, "1.00001144409179688e+00"},
      // 10^18 + 5 and 10^18 + 15 have 19 digits: ties of their 18th.
      {"a 19-digit tie, down to even", RealFromDecimal("1000000000000000005.0"),
       "1.00000000000000000e+18"},
      {"a 19-digit tie, up to even", RealFromDecimal("1000000000000000015.0"),
       "1.00000000000000002e+18"},
      {"just above a tie", Real{1.000003814697265625} + Real{0x1p-63}, "1.00000381469726563e+00"},
      {"just below a tie", Real{1.000011444091796875} - Real{0x1p-63}, "1.00001144409179687e+00"},
      // 10 - 2^-60 = 9.99999999999999999913...
      {"the carry into a new digit", Real{10.0} - Real{0x1p-60}, "1.00000000000000000e+01"},
      // 2^60 - 1 = 1152921504606846975
      {"a 19-digit tie at the top of the fast range", Real{0x1p60} - 1, "1.15292150460684698e+18"},
      {"the last exact power (5^55)", Real{0x1p-126}, nullptr},
      {"the first truncated power (5^56)", Real{0x1p-126} - Real{0x1p-190}, nullptr},
      {"the last truncated power (5^63)", Real{0x1p-152}, nullptr},
      {"below the fast range", Real{0x1p-152} - Real{0x1p-215}, nullptr},
      {"above the fast range", Real{0x1p60}, "1.15292150460684698e+18"},
      // 2^60 + 5 = 1152921504606846981 and 2^60 + 15 = ...991, beyond the fast range.
      {"a 19-digit value just past 2^60, down", Real{0x1p60} + 5, "1.15292150460684698e+18"},
      {"a 19-digit value just past 2^60, up", Real{0x1p60} + 15, "1.15292150460684699e+18"},
      // The constants of <float.h>: 1.18973149535723176502e+4932, 3.36210314311209350626e-4932,
      // 3.64519953188247460253e-4951.
      {"the largest extended real", LARGEST_REAL, "1.18973149535723177e+4932"},
      {"the largest but one", Next(LARGEST_REAL, -1), nullptr},
      {"the largest power of two", RealFromDecimal("0x1p16383"), nullptr},
      {"the smallest normal", SMALLEST_NORMAL_REAL, "3.36210314311209351e-4932"},
      {"the largest denormal", RealFromBits(0, 0x7FFFFFFFFFFFFFFF), nullptr},
      {"a denormal with a 63-bit mantissa", RealFromBits(0, 0x4000000000000001), nullptr},
      {"a denormal with a 2-bit mantissa", RealFromBits(0, 3), nullptr},
      {"the smallest denormal", SMALLEST_SUBNORMAL_REAL, "3.64519953188247460e-4951"},
      {"the second smallest denormal", 2 * SMALLEST_SUBNORMAL_REAL, "7.29039906376494921e-4951"},
  };
  for (const DigitsCase& c : cases) {
    if (c.text != nullptr) {
      EXPECT_EQ(LibraryText(c.x), c.text) << c.what;
      EXPECT_EQ(ExactText(c.x), c.text) << c.what;
    }
    EXPECT_TRUE(GivesBothReferencesDigits(c.x)) << c.what;
  }
}

// A quick sample of the fast range; the slow sweep holds millions more.
TEST(RoundTo18Digits, AgreesWithTheLibraryOnRandomValues) {
  std::mt19937_64 rng(9);
  std::uniform_int_distribution<int> binade(-160, 64);
  for (int i = 0; i < 200000; ++i) {
    const Real x = RealFromBits(static_cast<std::uint16_t>(16383 + binade(rng)),
                                rng() | (std::uint64_t{1} << 63));
    ASSERT_EQ(ScientificText(ProgramDigits(x)), LibraryText(x)) << Describe(x);
  }
}

// Two random mantissas at every exponent field, the denormals' field 0 with every length of
// mantissa, and the powers of two from the smallest denormal to the largest.
TEST(RoundTo18Digits, GivesTheExactDigitsAtEveryBinaryExponent) {
  std::mt19937_64 rng(17);
  for (int field = 1; field <= 0x7FFE; ++field)
    for (int i = 0; i < 2; ++i) {
      const auto signExponent = static_cast<std::uint16_t>(field | (i == 0 ? 0x8000 : 0));
      ASSERT_TRUE(
          GivesBothReferencesDigits(RealFromBits(signExponent, rng() | (std::uint64_t{1} << 63))));
    }
  for (int length = 1; length <= 63; ++length)
    for (int i = 0; i < 20; ++i) {
      const std::uint64_t m = (rng() >> (64 - length)) | (std::uint64_t{1} << (length - 1));
      ASSERT_TRUE(GivesBothReferencesDigits(RealFromBits(0, m)));
    }
  for (int k = -16445; k <= 16383; ++k) ASSERT_TRUE(GivesBothReferencesDigits(Ldexp(1, k)));
}

// The extended reals nearest to 10^p and, for a random 18-digit D, to the midpoint D.5 of two
// 18-digit decimals, with their neighbours, at every decimal exponent of the format.
TEST(RoundTo18Digits, GivesTheExactDigitsNextToPowersOfTenAndMidpoints) {
  std::mt19937_64 rng(19);
  std::uniform_int_distribution<std::uint64_t> digits(100000000000000000, 999999999999999999);
  for (int p = -4950; p <= 4932; ++p) {
    const Real power = Decimal("1e" + std::to_string(p));
    // Below the largest value, 1.18973149535723176502 10^4932, by more than its neighbour.
    const std::uint64_t d = p < 4932 ? digits(rng) : 118973149535723175;
    const Real midpoint = Decimal(std::to_string(d) + "5e" + std::to_string(p - 18));
    for (int step = -1; step <= 1; ++step) {
      ASSERT_TRUE(GivesBothReferencesDigits(Next(power, step))) << "10^" << p;
      ASSERT_TRUE(GivesBothReferencesDigits(Next(midpoint, step))) << "a midpoint at 10^" << p;
    }
  }
}

// Exact ties of the 18th digit: the integers whose 19th digit is a 5 followed only by zeros,
// 10 D + 5 (below 10^19 < 2^64) and 100 D + 50 = 2 25 (2 D + 1) (with 25 (2 D + 1) < 2^64),
// for 18-digit D, and their neighbours. No other extended real is a tie: a tie's digits
// beyond the 18th, 5 and z zeros, make 5^(z+1) 2^z a factor of it, and 5^(z+1) must divide
// the mantissa once z >= 2 (or, for a value below 10^18, the power of five of its scaling
// to 18 digits), which leaves too few bits for the 18 digits.
struct TieCase {
  const char* what;
  std::uint64_t d;  // the 18 digits before the 5
  bool twenty;      // 100 D + 50 rather than 10 D + 5
  const char* text;
};

TEST(RoundTo18Digits, RoundsExactTiesToEvenAndTheirNeighboursToNearest) {
  const TieCase cases[] = {
      {"the first 19-digit tie, down", 100000000000000000, false, "1.00000000000000000e+18"},
      {"the next, up", 100000000000000001, false, "1.00000000000000002e+18"},
      {"2^60 - 1, the last of the fast range", 115292150460684697, false, nullptr},
      {"the first past 2^60", 115292150460684698, false, "1.15292150460684698e+18"},
      {"the last below 2^63", 922337203685477580, false, nullptr},
      {"the first above 2^63", 922337203685477581, false, "9.22337203685477582e+18"},
      {"the last 19-digit tie, carried into a new digit", 999999999999999999, false,
       "1.00000000000000000e+19"},
      {"the one before it", 999999999999999998, false, "9.99999999999999998e+18"},
      {"the first 20-digit tie, down", 100000000000000000, true, "1.00000000000000000e+19"},
      {"the next, up", 100000000000000001, true, "1.00000000000000002e+19"},
      {"the first above 2^64", 184467440737095516, true, nullptr},
      {"the last 20-digit tie", 368934881474191031, true, nullptr},
  };
  auto tie = [](std::uint64_t d, bool twenty) {
    return twenty ? 2 * static_cast<Real>(25 * (2 * d + 1)) : static_cast<Real>(10 * d + 5);
  };
  for (const TieCase& c : cases) {
    const Real x = tie(c.d, c.twenty);
    if (c.text != nullptr) {
      EXPECT_EQ(LibraryText(x), c.text) << c.what;
    }
    for (int step = -2; step <= 2; ++step)
      EXPECT_TRUE(GivesBothReferencesDigits(Next(x, step))) << c.what << ", " << step;
  }
  std::mt19937_64 rng(23);
  std::uniform_int_distribution<std::uint64_t> nineteen(100000000000000000, 999999999999999999);
  std::uniform_int_distribution<std::uint64_t> twenty(100000000000000000, 368934881474191031);
  for (int i = 0; i < 2000; ++i)
    for (const Real x : {tie(nineteen(rng), false), tie(twenty(rng), true)})
      for (int step = -1; step <= 1; ++step) ASSERT_TRUE(GivesBothReferencesDigits(Next(x, step)));
}

// 999999999999999999.5 and the values nearest to 9.999999999999999995 10^p, with their
// neighbours, at every decimal exponent: the rounding carries into a new digit above the
// midpoint and not below it. Both outcomes must occur.
TEST(RoundTo18Digits, CarriesIntoANewDigitAtEveryDecimalExponent) {
  EXPECT_EQ(LibraryText(RealFromDecimal("999999999999999999.5")), "1.00000000000000000e+18");
  EXPECT_TRUE(GivesBothReferencesDigits(RealFromDecimal("999999999999999999.5")));
  int carried = 0;
  int kept = 0;
  for (int p = -4950; p <= 4931; ++p) {
    const Real x = Decimal("9.999999999999999995e" + std::to_string(p));
    for (int step = -3; step <= 3; ++step) {
      const Real y = Next(x, step);
      ASSERT_TRUE(GivesBothReferencesDigits(y)) << "9.99...95 10^" << p << ", " << step;
      (ProgramDigits(y).digits == 100000000000000000 ? carried : kept) += 1;
    }
  }
  EXPECT_GT(carried, 9000);
  EXPECT_GT(kept, 9000);
}

// ---- Reading a decimal ---------------------------------------------------------------------

TEST(ScanDecimal, ReadsTheDigitsAndTheExponentOfEveryForm) {
  const struct {
    const char* text;
    bool negative;
    const char* digits;  // the significant digits
    int exponent;        // of the last of them
  } cases[] = {
      {"0", false, "", 0},
      {"-0.000", true, "", 0},
      {"7015.954", false, "7015954", -3},
      {"0.001", false, "1", -3},
      {"+51.2", false, "512", -1},
      {"-1.5e-3", true, "15", -4},
      {"120", false, "12", 1},
      {"1200.00e2", false, "12", 4},
      {".5", false, "5", -1},
      {"5.", false, "5", 0},
      {"000123.4500", false, "12345", -2},
      {"1E+7", false, "1", 7},
      {"1.02e-0", false, "102", -2},
      {"9e99999999999999", false, "9", 100000000},  // the exponent counted up to 10^8
      // Zeros after the last digit other than zero are no significant digits.
      {"2500000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0"
       "000000000000000000000000000000",
       false, "25", 120},
      {"0."
       "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0"
       "000000000000000000000000000007",
       false, "7", -212},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    DecimalNumber number;
    ASSERT_EQ(ScanDecimal(c.text, number), DecimalScan::NUMBER);
    std::string digits;
    for (int i = 0; i < number.count; ++i)
      digits += static_cast<char>('0' + number.digits[static_cast<std::size_t>(i)]);
    EXPECT_EQ(number.negative, c.negative);
    EXPECT_EQ(digits, c.digits);
    if (number.count > 0) {
      EXPECT_EQ(number.exponent, c.exponent);
    }
  }
}

TEST(ScanDecimal, RefusesWhatIsNoNumberAndMoreThanItsDigits) {
  for (const char* text : {"", "-", "+", ".", "-.", "e5", "1e", "1e+", "1.2.3", " 1", "1 ", "1,5",
                           "0x10", "inf", "nan", "1e5.0", "--1", "1-", "\u0661"}) {
    DecimalNumber number;
    EXPECT_EQ(ScanDecimal(text, number), DecimalScan::NOT_A_NUMBER) << '"' << text << '"';
  }
  // 100 significant digits are taken, 101 are not, wherever zeros stand among them.
  const std::string hundred = "1" + std::string(98, '0') + "1";
  DecimalNumber number;
  EXPECT_EQ(ScanDecimal(hundred, number), DecimalScan::NUMBER);
  EXPECT_EQ(ScanDecimal("0.000" + hundred + "000", number), DecimalScan::NUMBER);
  EXPECT_EQ(ScanDecimal(hundred + "1", number), DecimalScan::TOO_MANY_DIGITS);
  EXPECT_EQ(ScanDecimal("1" + std::string(99, '0') + ".1", number), DecimalScan::TOO_MANY_DIGITS);
  // Syntax is judged first.
  EXPECT_EQ(ScanDecimal(hundred + "1x", number), DecimalScan::NOT_A_NUMBER);
}

// The extended real nearest to the decimal `text` by MPFR: the text rounded towards zero to 160
// bits with the last bit set where that lost anything (rounding to odd), then rounded once to
// nearest at the extended real's precision, which keeps the result of a single rounding.
Real NearestByMpfr(const std::string& text) {
  mpfr_t v;
  mpfr_init2(v, 160);
  const int lost = mpfr_strtofr(v, text.c_str(), nullptr, 10, MPFR_RNDZ);
  if (lost != 0 && mpfr_zero_p(v) == 0 && mpfr_min_prec(v) < mpfr_get_prec(v)) {
    if (mpfr_sgn(v) > 0)
      mpfr_nextabove(v);
    else
      mpfr_nextbelow(v);
  }
  const Real x = RealOfMpfr(v);
  mpfr_clear(v);
  return x;
}

// Whether NearestReal reads `text` as MPFR does: the same bits, or false where MPFR overflows.
::testing::AssertionResult ReadsAsMpfr(const std::string& text) {
  DecimalNumber number;
  if (ScanDecimal(text, number) != DecimalScan::NUMBER)
    return ::testing::AssertionFailure() << text << " not scanned";
  const Real reference = NearestByMpfr(text);
  Real x = 0;
  const bool finite = NearestReal(number, x);
  if (!IsFinite(reference)) {
    if (!finite) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << text << ": read as " << HexText(x) << ", not refused";
  }
  if (!finite)
    return ::testing::AssertionFailure() << text << ": refused, MPFR has " << HexText(reference);
  if (SameReal(x, reference)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << text << ": " << HexText(x) << ", MPFR " << HexText(reference);
}

// The decimal of an exact binary fraction n 2^k (k < 0 or not), all its digits.
std::string ExactDecimal(const mpz_class& n, long k) {
  if (k >= 0) return mpz_class(n << static_cast<unsigned long>(k)).get_str();
  // n 2^k = n 5^-k 10^k.
  return mpz_class(n * Power(5, static_cast<int>(-k))).get_str() + "e" + std::to_string(k);
}

TEST(NearestReal, GivesTheNearestExtendedRealAcrossTheWholeRange) {
  std::mt19937_64 draw(2027);
  int checked = 0;
  for (int i = 0; i < 30000; ++i) {
    std::string text = (draw() & 1) != 0 ? "-" : "";
    const int count = 1 + static_cast<int>(draw() % 40);
    for (int k = 0; k < count; ++k) text += static_cast<char>('0' + draw() % 10);
    // Exponents across the format, the ends of the range and the everyday ones most.
    const int kind = static_cast<int>(draw() % 4);
    const int exponent = kind == 0   ? static_cast<int>(draw() % 9900) - 4970
                         : kind == 1 ? static_cast<int>(draw() % 60) + 4900 - count
                         : kind == 2 ? static_cast<int>(draw() % 60) - 4990 - count
                                     : static_cast<int>(draw() % 60) - 30;
    text += "e" + std::to_string(exponent);
    ASSERT_TRUE(ReadsAsMpfr(text));
    ++checked;
  }
  EXPECT_EQ(checked, 30000);
}

TEST(NearestReal, ReadsTheProgramsConstantsAsTheirPatterns) {
  // The decimals whose extended reals the program holds as bit patterns.
  const struct {
    const char* text;
    Real x;
  } cases[] = {
      {"398600.448", RealFromBits(0x4011, 0xC2A10E5604189375)},
      {"6378.14", RealFromBits(0x400B, 0xC7511EB851EB851F)},
      {"0.001", RealFromBits(0x3FF5, 0x83126E978D4FDF3B)},
      {"0.01", RealFromBits(0x3FF8, 0xA3D70A3D70A3D70A)},
      {"1e-11", RealFromBits(0x3FDA, 0xAFEBFF0BCB24AAFF)},
      {"0.0174532925199432957692369076848861271344287188854172545609719144",
       RealFromBits(0x3FF9, 0x8EFA351294E9C8AE)},
  };
  for (const auto& c : cases) {
    DecimalNumber number;
    ASSERT_EQ(ScanDecimal(c.text, number), DecimalScan::NUMBER);
    Real x = 0;
    ASSERT_TRUE(NearestReal(number, x));
    EXPECT_TRUE(SameReal(x, c.x)) << c.text << ": " << HexText(x);
  }
}

TEST(NearestReal, RoundsTiesToEvenAndTheirNeighboursToNearest) {
  // Midpoints between neighbouring extended reals, written out exactly, and the decimals one
  // unit of their 90th digit above and below.
  std::mt19937_64 draw(5);
  for (int i = 0; i < 3000; ++i) {
    const long k = static_cast<long>(draw() % 40) - 30;  // the midpoint (2m + 1) 2^(k-1)
    const mpz_class m = (mpz_class(draw() | (std::uint64_t{1} << 63)));
    const std::string tie = ExactDecimal(2 * m + 1, k - 1);
    ASSERT_TRUE(ReadsAsMpfr(tie));
    DecimalNumber number;
    ASSERT_EQ(ScanDecimal(tie, number), DecimalScan::NUMBER);
    Real x = 0;
    ASSERT_TRUE(NearestReal(number, x));
    EXPECT_EQ(MantissaOf(x) % 2, 0u) << tie;
    const mpf_class exact(tie, 400);
    for (const int side : {-1, 1}) {
      mpf_class neighbour = exact * (1 + side * mpf_class("1e-89", 400));
      mp_exp_t point = 0;
      const std::string digits = neighbour.get_str(point, 10, 95);
      ASSERT_TRUE(ReadsAsMpfr("0." + digits + "e" + std::to_string(point))) << tie;
    }
  }
}

TEST(NearestReal, MeetsTheEndsOfTheFormat) {
  const struct {
    const char* text;
    bool finite;
    Real x;
  } cases[] = {
      // The largest finite value, (2^64 - 1) 2^16320 = 1.18973149535723176502...e4932, and
      // beyond the midpoint to 2^16384 (1.1897314953572317650528...e4932) no finite value.
      {"1.18973149535723176502e4932", true, RealFromBits(0x7FFE, ~std::uint64_t{0})},
      {"1.1897314953572317650e4932", true, RealFromBits(0x7FFE, ~std::uint64_t{0})},
      {"1.18973149535723176506e4932", false, 0},
      {"-1e4933", false, 0},
      {"1e99999999999", false, 0},
      // The smallest normal, 2^-16382 = 3.3621031431120935063e-4932, the smallest subnormal,
      // 2^-16445 = 3.6451995318824746025e-4951, and below half of it zero, with its sign.
      {"3.3621031431120935063e-4932", true, RealFromBits(0x0001, REAL_LEADING_BIT)},
      {"3.6451995318824746025e-4951", true, RealFromBits(0x0000, 1)},
      {"5.4677992978237119e-4951", true, RealFromBits(0x0000, 1)},  // 1.5 units: nearer 1
      {"5.4677992978237120e-4951", true, RealFromBits(0x0000, 2)},  // above 1.5
      {"1.8225997659412373e-4951", true, RealFromBits(0x0000, 0)},  // just below one half
      {"1.8225997659412374e-4951", true, RealFromBits(0x0000, 1)},  // just above
      {"-1e-5000", true, RealFromBits(REAL_SIGN_BIT, 0)},
      {"1e-99999999999", true, RealFromBits(0x0000, 0)},
      {"-0", true, RealFromBits(REAL_SIGN_BIT, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_TRUE(ReadsAsMpfr(c.text));
    DecimalNumber number;
    ASSERT_EQ(ScanDecimal(c.text, number), DecimalScan::NUMBER);
    Real x = 7;
    EXPECT_EQ(NearestReal(number, x), c.finite);
    EXPECT_TRUE(SameReal(x, c.finite ? c.x : Real{7})) << HexText(x);
  }
  // Every binade of the subnormals and the lowest normals: 2^j and the values a quarter, a half
  // and three quarters of a unit in the last place either side of it, each to 60 digits.
  mpfr_t v;
  mpfr_init2(v, 128);
  std::vector<char> digits(80);
  for (long j = -16445; j <= -16370; ++j) {
    const long place = std::max(j - 63, -16445L);  // the last place at 2^j
    for (const int quarters : {-3, -2, -1, 0, 1, 2, 3}) {
      const mpz_class n = (mpz_class(1) << static_cast<unsigned long>(j - place + 2)) + quarters;
      mpfr_set_z_2exp(v, n.get_mpz_t(), place - 2, MPFR_RNDN);  // exact
      mpfr_exp_t point = 0;
      mpfr_get_str(digits.data(), &point, 10, 60, v, MPFR_RNDN);
      ASSERT_TRUE(ReadsAsMpfr("0." + std::string(digits.data()) + "e" + std::to_string(point)))
          << "2^" << j << " and " << quarters << " quarters";
    }
  }
  mpfr_clear(v);
}

TEST(ScaledInteger, TakesTheValuesThatAreWholeTimesThePowerOfTen) {
  const struct {
    const char* text;
    int scale;
    bool integer;
    std::int64_t value;
  } cases[] = {
      {"0.900", 2, true, 90},
      {"0.005", 3, true, 5},
      {"0.015", 2, false, 0},
      {"249", 0, true, 249},
      {"249.0000", 0, true, 249},
      {"249.5", 0, false, 0},
      {"-3", 0, true, -3},
      {"0", 5, true, 0},
      {"-0.0", 0, true, 0},
      {"2.5e1", 0, true, 25},
      {"1e17", 0, true, 100000000000000000},
      {"999999999999999999", 0, true, 999999999999999999},
      {"1e18", 0, false, 0},
      {"1e-3", 2, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    DecimalNumber number;
    ASSERT_EQ(ScanDecimal(c.text, number), DecimalScan::NUMBER);
    std::int64_t value = 0;
    EXPECT_EQ(ScaledInteger(number, c.scale, value), c.integer);
    if (c.integer) {
      EXPECT_EQ(value, c.value);
    }
  }
}

}  // namespace
