/*
 * Tests the decimal conversions against independent references: GMP's exact integers for the table
 * of powers of five, and the standard library's own text for digit counts, zero-padded digits and
 * rounding to 18 significant digits. Small helpers bring the tested result and the library's into
 * one string form, so that a plain string comparison decides and a mismatch prints readably. Each
 * group pairs chosen edge values with a sweep; the random sweeps use fixed seeds, so a failing
 * value comes back on the next run.
 */
#include "driver/decimal.hpp"

#include <gmp.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

// ---- The table of powers of five, against GMP ---------------------------------------------

struct Mpz {
  mpz_t value;
  Mpz() { mpz_init(value); }
  ~Mpz() { mpz_clear(value); }
  // An mpz_t points to storage of its own; a memberwise copy would share it and clear it twice.
  Mpz(const Mpz&) = delete;
  Mpz& operator=(const Mpz&) = delete;
};

// An entry is floor(5^j * 2^scale), held as two 64-bit words. For j = 0 the scale must be 127,
// which gives 2^127; 5^56 has 131 bits, so its scale must be -3 and its three lowest bits are
// dropped.
TEST(PowersOfFive, AreTheTop128BitsOfTheExactPowers) {
  for (int j = 0; j < POWER_OF_FIVE_COUNT; ++j) {
    SCOPED_TRACE("5^" + std::to_string(j));
    const PowerOfFive& power = POWERS_OF_FIVE[static_cast<std::size_t>(j)];
    Mpz exact, scaled, entry;
    mpz_ui_pow_ui(exact.value, 5, static_cast<unsigned long>(j));
    // A shift to the left loses nothing. The shift to the right rounds down, so an entry rounded
    // to nearest would fail here whenever it rounds up.
    if (power.scale >= 0)
      mpz_mul_2exp(scaled.value, exact.value, static_cast<mp_bitcnt_t>(power.scale));
    else
      mpz_fdiv_q_2exp(scaled.value, exact.value, static_cast<mp_bitcnt_t>(-power.scale));
    mpz_set_ui(entry.value, power.high);
    mpz_mul_2exp(entry.value, entry.value, 64);
    mpz_add_ui(entry.value, entry.value, power.low);
    EXPECT_EQ(mpz_cmp(entry.value, scaled.value), 0);
    EXPECT_EQ(mpz_sizeinbase(entry.value, 2), 128u);  // 2^127 <= entry < 2^128
    // Exact exactly while 5^j fits in 128 bits.
    EXPECT_EQ(power.scale >= 0, mpz_sizeinbase(exact.value, 2) <= 128);
    // The powers grow with j, so the exact entries come first in the table and an index comparison
    // is enough to tell them.
    EXPECT_EQ(power.scale >= 0, j < EXACT_POWER_OF_FIVE_COUNT);
  }
}

// ---- Integer digits -----------------------------------------------------------------------

TEST(DecimalLength, ChangesAtEveryPowerOfTen) {
  EXPECT_EQ(DecimalLength(0), 1);
  for (std::size_t k = 0; k < POWERS_OF_TEN.size(); ++k) {
    const std::uint64_t power = POWERS_OF_TEN[k];
    EXPECT_EQ(DecimalLength(power), static_cast<int>(k) + 1) << power;
    // One less than a power of ten is one digit shorter, as 999 is to 1000; for k = 0 it is 0,
    // which still takes one digit.
    EXPECT_EQ(DecimalLength(power - 1), k == 0 ? 1 : static_cast<int>(k)) << power - 1;
  }
  // Every bit width, where the first estimate changes.
  for (int bits = 1; bits <= 64; ++bits) {
    // Shifting a 64-bit value by 64 is undefined, so the full width is made separately.
    const std::uint64_t top = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
    // The largest and the smallest number of this width: 15 and 8 for four bits.
    for (std::uint64_t n : {top, top / 2 + 1})
      EXPECT_EQ(DecimalLength(n), static_cast<int>(std::to_string(n).size())) << n;
  }
}

std::string EighteenDigits(std::uint64_t n) {
  char text[18];
  Put18Digits(n, text);
  // The length is given because the 18 bytes leave no room for a terminator.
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
  // About nine in ten of these draws have all 18 digits; the list above covers the short ones.
  std::uniform_int_distribution<std::uint64_t> below18(0, 999999999999999999ull);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t n = below18(rng);
    ASSERT_EQ(EighteenDigits(n), Printed18(n));
  }
}

// ---- 18 significant digits ----------------------------------------------------------------

std::string LibraryText(Real x) {
  // The longest text, with a four-digit exponent, takes 25 characters. Precision 17 counts the
  // digits after the point, which makes 18 with the one before it, and to_chars writes no
  // terminator, so its end pointer bounds the string.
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
  // The sign is written apart so that the padding to two digits applies to the magnitude alone.
  // Digits 125000000000000000 with exponent -1 become 1.25000000000000000e-01.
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
      // Checks the reference itself against the hand-worked digits, so that an error shared by
      // both conversions cannot pass in these cases.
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
    // The exponent word is biased by 16383, so binade 0 gives values in [1, 2). The mantissa's
    // leading bit is explicit in this format and must be set for a normal number.
    const Real x = RealFromBits(static_cast<std::uint16_t>(16383 + binade(rng)),
                                rng() | (std::uint64_t{1} << 63));
    // Stops at the first mismatch; hexfloat shows the exact value that caused it.
    ASSERT_EQ(ScientificText(RoundTo18Digits(x)), LibraryText(x)) << std::hexfloat << x;
  }
}

}  // namespace
