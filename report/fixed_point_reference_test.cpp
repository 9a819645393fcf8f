// FixedPointText against an exact reference of the test's own: the full decimal expansion of
// the binary value (every extended real is an integer times a power of two, so its decimal
// expansion is finite), rounded to 18 significant digits with ties to even, then rounded to
// the field's decimals with ties away from zero.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "real/real.hpp"
#include "report/report.hpp"
#include "testing/real_conversions.hpp"

namespace {

// ---- The reference ------------------------------------------------------------------------

constexpr std::uint32_t LIMB = 1000000000;  // a big number in base 10^9, lowest limb first

void MultiplyBy(std::vector<std::uint32_t>& limbs, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : limbs) {
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product % LIMB);
    carry = product / LIMB;
  }
  for (; carry != 0; carry /= LIMB) limbs.push_back(static_cast<std::uint32_t>(carry % LIMB));
}

std::string DecimalDigits(const std::vector<std::uint32_t>& limbs) {
  std::string digits = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    const std::string part = std::to_string(limbs[i]);
    digits += std::string(9 - part.size(), '0') + part;
  }
  return digits;
}

// A positive decimal number: digits D1 D2 ... (D1 not zero) and the decimal exponent of D1.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// The exact decimal value of |x|, x finite and not zero: m 2^e is m 2^e when e >= 0, and
// m 5^-e / 10^-e when e < 0.
Decimal ExactDecimal(Real x) {
  const RealBits bits = BitsOfReal(x);
  const int biased = bits.signExponent & 0x7FFF;
  const int e = (biased == 0 ? 1 : biased) - 16383 - 63;
  const std::uint64_t m = bits.mantissa;
  std::vector<std::uint32_t> n = {static_cast<std::uint32_t>(m % LIMB),
                                  static_cast<std::uint32_t>(m / LIMB % LIMB),
                                  static_cast<std::uint32_t>(m / LIMB / LIMB)};
  int scale = 0;
  if (e >= 0) {
    for (int k = e; k > 0; k -= 29) MultiplyBy(n, 1u << std::min(k, 29));
  } else {
    scale = -e;
    static constexpr std::uint32_t POWERS_OF_5[] = {
        1,     5,      25,      125,     625,      3125,      15625,
        78125, 390625, 1953125, 9765625, 48828125, 244140625, 1220703125};
    for (int k = scale; k > 0; k -= 13) MultiplyBy(n, POWERS_OF_5[std::min(k, 13)]);
  }
  while (n.size() > 1 && n.back() == 0) n.pop_back();
  Decimal d{DecimalDigits(n), 0};
  d.exponent = static_cast<int>(d.digits.size()) - 1 - scale;
  d.digits.erase(d.digits.find_last_not_of('0') + 1);  // m 5^-e ends in zeros when m is even
  return d;
}

// Adds one to a string of decimal digits; true when it carried out of the first digit (the
// string is then all zeros).
bool AddOne(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  return true;
}

// Rounds to exactly 18 significant digits; a tie goes to the even digit, as the C library
// rounds the binary value.
Decimal RoundTo18(Decimal d) {
  if (d.digits.size() <= 18) {
    d.digits.resize(18, '0');
    return d;
  }
  const char next = d.digits[18];
  const bool beyond = d.digits.find_first_not_of('0', 19) != std::string::npos;
  const bool odd = (d.digits[17] - '0') % 2 == 1;
  const bool up = next > '5' || (next == '5' && (beyond || odd));
  d.digits.resize(18);
  if (up && AddOne(d.digits)) {
    d.digits = "1" + std::string(17, '0');
    d.exponent += 1;
  }
  return d;
}

// The expected text: Q, the 18-digit value D * 10^(p - 17) times 10^decimals rounded to an
// integer with ties away from zero, written with the point `decimals` places from its end.
std::string ReferenceText(Real x, int decimals) {
  const int d = std::min(decimals, 18);
  std::string q = "0";
  if (x != 0) {
    const Decimal r = RoundTo18(ExactDecimal(x));
    const int shift = r.exponent - 17 + d;  // Q = D * 10^shift, rounded
    if (shift >= 0) {
      q = r.digits + std::string(static_cast<std::size_t>(shift), '0');
    } else if (-shift <= 18) {
      const int keptDigits = 18 + shift;
      const auto kept = static_cast<std::size_t>(keptDigits);
      q = "0" + r.digits.substr(0, kept);
      if (r.digits[kept] >= '5') AddOne(q);
    }
    q.erase(0, std::min(q.find_first_not_of('0'), q.size() - 1));
  }
  if (d > 0) {
    if (q.size() < static_cast<std::size_t>(d) + 1) q.insert(0, d + 1 - q.size(), '0');
    q.insert(q.size() - static_cast<std::size_t>(d), ".");
  }
  return (SignBit(x) ? "-" : "") + q;
}

std::string Text(Real x, int decimals) {
  char out[FIXED_TEXT_CAPACITY];
  return std::string(out, FixedPointText(x, decimals, out));
}

// ---- The values ---------------------------------------------------------------------------

struct Sample {
  Real x;
  int decimals;
};

// Random sign, mantissa and binary exponent: magnitudes from 5e-26 to 4e25.
Real RandomReal(std::mt19937_64& rng) {
  const std::uint64_t mantissa = rng() | (std::uint64_t{1} << 63);
  const int exponent = std::uniform_int_distribution<int>(-84, 84)(rng);
  const std::uint16_t sign = (rng() & 1) ? 0x8000 : 0;
  return RealFromBits(static_cast<std::uint16_t>(sign | (16383 + exponent)), mantissa);
}

std::string RandomDigits(std::mt19937_64& rng, int count) {
  std::string digits;
  for (int i = 0; i < count; ++i)
    digits += static_cast<char>('0' + std::uniform_int_distribution<int>(i == 0 ? 1 : 0, 9)(rng));
  return digits;
}

Real Signed(std::mt19937_64& rng, Real x) { return (rng() & 1) ? -x : x; }

// A decimal value whose digit right after the kept ones is a 5 followed by zeros: a tie for
// the second rounding, with the decimals chosen to make it one.
Sample SecondRoundingTie(std::mt19937_64& rng) {
  const int kept = std::uniform_int_distribution<int>(1, 17)(rng);
  const int p = std::uniform_int_distribution<int>(std::max(kept - 19, -25), kept - 1)(rng);
  const std::string text = RandomDigits(rng, kept) + "5e" + std::to_string(p - kept);
  return {Signed(rng, RealFromDecimal(text.c_str())), kept - 1 - p};
}

// A value whose 18 digits end in a run of nines (all 18 of them at times): long carries.
Sample RunOfNines(std::mt19937_64& rng) {
  const int lead = std::uniform_int_distribution<int>(0, 10)(rng);
  const int p = std::uniform_int_distribution<int>(-20, 20)(rng);
  std::string digits = lead == 0 ? "" : RandomDigits(rng, lead);
  digits += std::string(static_cast<std::size_t>(18 - lead), '9');
  const std::string text = digits + "e" + std::to_string(p - 17);
  return {Signed(rng, RealFromDecimal(text.c_str())),
          std::uniform_int_distribution<int>(0, 18)(rng)};
}

// A binary value whose exact expansion has 19 significant digits ending in 5: a tie for the
// reduction to 18 digits. j / 2^r (j odd) ends in 5 in its r-th decimal, and has 19 digits
// when j 5^r does; with r = 0 it is an integer 10 k + 5.
Sample FirstRoundingTie(std::mt19937_64& rng) {
  const int r = std::uniform_int_distribution<int>(0, 26)(rng);
  Real x;
  if (r == 0) {
    const std::uint64_t k = std::uniform_int_distribution<std::uint64_t>(
        100000000000000000ull, 999999999999999999ull)(rng);
    x = static_cast<Real>(10 * k + 5);
  } else {
    std::uint64_t power = 1;
    for (int i = 0; i < r; ++i) power *= 5;
    const std::uint64_t low = (1000000000000000000ull + power - 1) / power;
    const std::uint64_t high = 9999999999999999999ull / power;
    std::uint64_t j = std::uniform_int_distribution<std::uint64_t>(low, high)(rng) | 1;
    if (j > high) j -= 2;
    x = Ldexp(static_cast<Real>(j), -r);
  }
  return {Signed(rng, x), std::uniform_int_distribution<int>(0, 18)(rng)};
}

int Check(const Sample& s, int& failures) {
  const std::string expected = ReferenceText(s.x, s.decimals);
  const std::string got = Text(s.x, s.decimals);
  if (got != expected && ++failures <= 10) {
    const RealBits bits = BitsOfReal(s.x);
    ADD_FAILURE() << std::hex << "bits " << bits.signExponent << ":" << bits.mantissa << std::dec
                  << " decimals " << s.decimals << "\n  expected " << expected << "\n  got      "
                  << got;
  }
  return 1;
}

// ---- The tests ----------------------------------------------------------------------------

TEST(FixedPointReference, KnowsItsOwnDigits) {
  // 2^-3 = 0.125; 2^70 = 1180591620717411303424; 1/3 in the extended format.
  EXPECT_EQ(ExactDecimal(Real{0.125}).digits, "125");
  EXPECT_EQ(ExactDecimal(Real{0.125}).exponent, -1);
  EXPECT_EQ(ExactDecimal(Real{1180591620717411303424.0}).digits, "1180591620717411303424");
  EXPECT_EQ(ExactDecimal(Real{1} / 3).digits,
            "33333333333333333334236835143737920361672877334058284759521484375");
  EXPECT_EQ(ReferenceText(Real{0.125}, 2), "0.13");
  EXPECT_EQ(ReferenceText(-RealFromDecimal("0.0004"), 3), "-0.000");
  EXPECT_EQ(ReferenceText(RealFromDecimal("9.9996"), 3), "10.000");
  EXPECT_EQ(ReferenceText(Real{-0.0}, 4), "-0.0000");
}

TEST(FixedPointReference, AMillionRandomValues) {
  std::mt19937_64 rng(20240101);
  int failures = 0, checked = 0;
  for (int i = 0; i < 1000000; ++i) {
    // Every decimals value in turn, now and then one above 18.
    const int decimals = i % 50 == 49 ? 19 + i % 7 : i % 19;
    checked += Check({RandomReal(rng), decimals}, failures);
  }
  for (int d = 0; d <= 18; ++d) {
    checked += Check({Real{0.0}, d}, failures);
    checked += Check({Real{-0.0}, d}, failures);
  }
  EXPECT_EQ(failures, 0) << "of " << checked;
}

TEST(FixedPointReference, TiesAndCarries) {
  std::mt19937_64 rng(7);
  int failures = 0;
  for (int i = 0; i < 100000; ++i) {
    Check(SecondRoundingTie(rng), failures);
    Check(RunOfNines(rng), failures);
    Check(FirstRoundingTie(rng), failures);
  }
  EXPECT_EQ(failures, 0);
}

TEST(FixedPointReference, TheEndsOfTheRange) {
  std::mt19937_64 rng(11);
  std::vector<Real> values = {LARGEST_REAL,
                              SMALLEST_NORMAL_REAL,
                              SMALLEST_SUBNORMAL_REAL,
                              RealFromDecimal("1e-4000"),
                              Ldexp(1, 13288),
                              SMALLEST_NORMAL_REAL - SMALLEST_SUBNORMAL_REAL};
  for (int i = 0; i < 4; ++i)
    values.push_back(RealFromBits(0, rng() >> (1 + i * 16)));  // denormals
  int failures = 0;
  for (Real x : values)
    for (int d : {0, 7, 18}) {
      Check({x, d}, failures);
      Check({-x, d}, failures);
    }
  EXPECT_EQ(failures, 0);
}

}  // namespace
