#include "real/decimal.hpp"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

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

std::string LibraryText(Real x) {
  char text[40];
  const auto result =
      std::to_chars(text, text + sizeof text, std::fabs(x), std::chars_format::scientific, 17);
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

struct DigitsCase {
  const char* what;
  Real x;
  const char* text;  // the digits worked out by hand, where they are known; else nullptr
};

TEST(RoundTo18Digits, GivesTheLibrarysDigits) {
  const DigitsCase cases[] = {
      {"one", 1.0L, "1.00000000000000000e+00"},
      {"a negative value: its magnitude", -0.125L, "1.25000000000000000e-01"},
      // 1 + 2^-18 = 1.000003814697265625 and 1 + 3 2^-18 = 1.000011444091796875: exact ties of
      // the 18th digit go to the even digit.
      {"a tie, down to even", 1.000003814697265625L, "1.00000381469726562e+00"},
      {"a tie, up to even", 1.000011444091796875L, "1.00001144409179688e+00"},
      // 10^18 + 5 and 10^18 + 15 have 19 digits: ties of their 18th.
      {"a 19-digit tie, down to even", 1000000000000000005.0L, "1.00000000000000000e+18"},
      {"a 19-digit tie, up to even", 1000000000000000015.0L, "1.00000000000000002e+18"},
      {"just above a tie", 1.000003814697265625L + 0x1p-63L, "1.00000381469726563e+00"},
      {"just below a tie", 1.000011444091796875L - 0x1p-63L, "1.00001144409179687e+00"},
      // 10 - 2^-60 = 9.99999999999999999913...
      {"the carry into a new digit", 10.0L - 0x1p-60L, "1.00000000000000000e+01"},
      // 2^60 - 1 = 1152921504606846975
      {"a 19-digit tie at the top of the fast range", 0x1p60L - 1, "1.15292150460684698e+18"},
      {"the last exact power (5^55)", 0x1p-126L, nullptr},
      {"the first truncated power (5^56)", 0x1p-126L - 0x1p-190L, nullptr},
      {"the last truncated power (5^63)", 0x1p-152L, nullptr},
      {"below the fast range", 0x1p-152L - 0x1p-215L, nullptr},
      {"above the fast range", 0x1p60L, nullptr},
      {"the largest extended real", LDBL_MAX, nullptr},
      {"the smallest normal", LDBL_MIN, nullptr},
      {"the smallest denormal", LDBL_TRUE_MIN, nullptr},
  };
  for (const DigitsCase& c : cases) {
    if (c.text != nullptr) {
      EXPECT_EQ(LibraryText(c.x), c.text) << c.what;
    }
    EXPECT_EQ(ScientificText(RoundTo18Digits(c.x)), LibraryText(c.x)) << c.what;
  }
}

// A quick sample of the fast range; the slow sweep holds millions more.
TEST(RoundTo18Digits, AgreesWithTheLibraryOnRandomValues) {
  std::mt19937_64 rng(9);
  std::uniform_int_distribution<int> binade(-160, 64);
  for (int i = 0; i < 200000; ++i) {
    const Real x = RealFromBits(static_cast<std::uint16_t>(16383 + binade(rng)),
                                rng() | (std::uint64_t{1} << 63));
    ASSERT_EQ(ScientificText(RoundTo18Digits(x)), LibraryText(x)) << std::hexfloat << x;
  }
}

}  // namespace
