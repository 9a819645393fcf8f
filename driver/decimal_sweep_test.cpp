// Millions of values whose 18 digits and fixed-point texts must be exactly the C library's:
// RoundTo18Digits against std::to_chars(x, std::chars_format::scientific, 17) character for
// character, and FixedPointText at every decimal count 0 to 18 against the field's rules
// applied to the text of std::to_chars. The values: uniform over the binades of the fast
// range and a little beyond, short mantissas and short decimals, every exact tie of the 18th
// digit (and its two neighbours) in the binades that hold a few hundred thousand of them and
// a sample in the others, powers of two and of ten with their neighbours, the values whose
// rounding carries into a new digit, and every value that 300 seeded reports write. Over the
// whole format, from the smallest denormal to the largest value: uniform values at every
// exponent field and denormals of every length, every power of two and the nearest values to
// every power of ten with their neighbours, the carries at every decimal exponent, and the
// exact ties of 19 and 20 digits past the fast range.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "canonical/canonical_section.hpp"
#include "random/random.hpp"
#include "real/decimal.hpp"
#include "report/report.hpp"
#include "sections/kepler_comparison.hpp"
#include "sections/propagation.hpp"
#include "sections/round_trip.hpp"
#include "testing/real_conversions.hpp"
#include "testing/wrapped_symbols.hpp"

namespace {

// ---- The reference: the library's digits, the field's rules on text ---------------------

// The library's D.DDDDDDDDDDDDDDDDDe+PP for |x|; returns its length.
std::size_t LibraryText(Real x, char* out) {
  // The exact value of x: a long double holds every extended real.
  const auto result =
      std::to_chars(out, out + 40, ToLongDouble(Abs(x)), std::chars_format::scientific, 17);
  return static_cast<std::size_t>(result.ptr - out);
}

std::size_t ScientificText(const Decimal18& d, char* out) {
  char digits[24];
  std::to_chars(digits, digits + sizeof digits, d.digits);
  const int length = std::snprintf(out, 40, "%c.%.17se%c%02d", digits[0], digits + 1,
                                   d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
  return static_cast<std::size_t>(length);
}

// The text of the field for `decimals` places from the library's digits D1..D18 and exponent
// p (no digits for zero): keep p + 1 + decimals digits, round up when the first one dropped
// is 5 or more, then write the places p down to -decimals. Returns its length.
std::size_t ReferenceFixedText(bool negative, const char* libraryDigits, int p, int decimals,
                               char* out) {
  char digits[20];
  int count = 0;
  if (libraryDigits != nullptr) {
    std::memcpy(digits, libraryDigits, 18);
    const int keep = p + 1 + decimals;
    count = keep < 0 ? 0 : std::min(keep, 18);
    if (keep >= 0 && keep < 18 && digits[keep] >= '5') {
      int i = keep - 1;
      for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
      if (i < 0) {
        digits[0] = '1';
        count = 1;
        ++p;
      } else {
        ++digits[i];
      }
    }
  }
  auto digitAt = [&](int place) {
    const int index = p - place;
    return index >= 0 && index < count ? digits[index] : '0';
  };
  char* o = out;
  if (negative) *o++ = '-';
  if (p < 0 || count == 0) *o++ = '0';
  if (count > 0)
    for (int place = p; place >= 0; --place) *o++ = digitAt(place);
  if (decimals > 0) *o++ = '.';
  for (int place = -1; place >= -decimals; --place) *o++ = digitAt(place);
  return static_cast<std::size_t>(o - out);
}

// ---- Checking in parallel -------------------------------------------------------------------

struct Tally {
  long values = 0;
  long texts = 0;
  std::vector<std::string> failures;  // the first few

  void Fail(const std::string& what) {
    if (failures.size() < 10) failures.push_back(what);
  }
};

std::string Describe(Real x) {
  const RealBits bits = BitsOfReal(x);
  char text[64];
  std::snprintf(text, sizeof text, "%04x:%016llx", bits.signExponent,
                static_cast<unsigned long long>(bits.mantissa));
  return text;
}

// Checks the digits of x and its text at every decimal count.
void Check(Real x, Tally& tally) {
  ++tally.values;
  char library[40];
  char digits[18];
  int p = 0;
  if (x != 0) {
    const std::size_t length = LibraryText(x, library);
    char ours[40];
    if (ScientificText(RoundTo18Digits(x), ours) != length ||
        std::memcmp(ours, library, length) != 0)
      tally.Fail(Describe(x) + ": " + std::string(ours) + " instead of " +
                 std::string(library, length));
    digits[0] = library[0];
    std::memcpy(digits + 1, library + 2, 17);
    std::from_chars(library + 20 + (library[20] == '+' ? 1 : 0), library + length, p);
  }
  for (int d = 0; d <= 18; ++d) {
    ++tally.texts;
    char expected[FIXED_TEXT_CAPACITY];
    char got[FIXED_TEXT_CAPACITY];
    const std::size_t expectedLength =
        ReferenceFixedText(SignBit(x), x == 0 ? nullptr : digits, p, d, expected);
    const std::size_t gotLength = FixedPointText(x, d, got);
    if (gotLength != expectedLength || std::memcmp(got, expected, gotLength) != 0)
      tally.Fail(Describe(x) + " at " + std::to_string(d) +
                 " decimals: " + std::string(got, gotLength) + " instead of " +
                 std::string(expected, expectedLength));
  }
}

// A value and its neighbours up to `ulps` units in the last place either side.
void CheckAround(Real x, int ulps, Tally& tally) {
  Real below = x;
  Real above = x;
  Check(x, tally);
  for (int i = 0; i < ulps; ++i) {
    below = NextReal(below, -REAL_INFINITY);
    above = NextReal(above, REAL_INFINITY);
    Check(below, tally);
    Check(above, tally);
  }
}

using Job = std::function<void(Tally&)>;

// Runs the jobs on every core, then reports the totals and the first failures.
Tally RunJobs(const std::vector<Job>& jobs) {
  std::atomic<std::size_t> next{0};
  std::mutex merging;
  Tally total;
  auto work = [&] {
    Tally tally;
    for (std::size_t i; (i = next++) < jobs.size();) jobs[i](tally);
    const std::lock_guard<std::mutex> lock(merging);
    total.values += tally.values;
    total.texts += tally.texts;
    for (const std::string& failure : tally.failures) total.Fail(failure);
  };
  std::vector<std::thread> threads(std::max(1u, std::thread::hardware_concurrency()));
  for (std::thread& thread : threads) thread = std::thread(work);
  for (std::thread& thread : threads) thread.join();
  for (const std::string& failure : total.failures) ADD_FAILURE() << failure;
  return total;
}

// ---- The values ---------------------------------------------------------------------------

// The binary exponents of the fast range, 2^-152 to below 2^60, and four binades beyond.
constexpr int LOWEST_BINADE = -152 - 4;
constexpr int HIGHEST_BINADE = 59 + 4;

Real FromParts(bool negative, int binade, std::uint64_t mantissa) {
  return RealFromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (16383 + binade)),
                      mantissa);
}

// Every value of the binade whose |x| 10^j (j = 17 - floor(b log10 2)) has at most one bit
// after the point: the ties of the 18th digit (of 19-digit numbers too) and the values with an
// exact 18-digit decimal, each with its two neighbours. With `sample` > 0, that many of them
// at random instead.
void TiesOfBinade(int binade, long sample, Tally& tally) {
  const int p = static_cast<int>(std::floor(binade * std::log10(2.0L)));
  const int t = 62 - binade - (17 - p);  // the mantissa is a multiple of 2^t
  if (t < 0 || t > 63) return;
  const std::uint64_t first = std::uint64_t{1} << (63 - t);
  const std::uint64_t count = first;  // multiples of 2^t from 2^63 to 2^64 - 2^t
  auto checkMultiple = [&](std::uint64_t c) {
    const Real x = FromParts(c % 3 == 0, binade, c << t);
    CheckAround(x, 1, tally);
  };
  if (sample == 0) {
    for (std::uint64_t c = first; c < first + count; ++c) checkMultiple(c);
  } else {
    std::mt19937_64 rng(static_cast<std::uint64_t>(binade) * 7919);
    std::uniform_int_distribution<std::uint64_t> pick(first, first + count - 1);
    for (long i = 0; i < sample; ++i) checkMultiple(pick(rng));
  }
}

std::vector<Job> SweepJobs() {
  std::vector<Job> jobs;
  jobs.reserve(200);
  // Uniform over the binades: random sign, binade and 64-bit mantissa.
  for (int chunk = 0; chunk < 40; ++chunk)
    jobs.emplace_back([chunk](Tally& tally) {
      std::mt19937_64 rng(1000 + chunk);
      std::uniform_int_distribution<int> binade(LOWEST_BINADE, HIGHEST_BINADE);
      for (int i = 0; i < 100000; ++i)
        Check(FromParts(rng() & 1, binade(rng), rng() | (std::uint64_t{1} << 63)), tally);
    });
  // Short mantissas: 1 to 24 significant bits.
  for (int chunk = 0; chunk < 10; ++chunk)
    jobs.emplace_back([chunk](Tally& tally) {
      std::mt19937_64 rng(2000 + chunk);
      std::uniform_int_distribution<int> binade(LOWEST_BINADE, HIGHEST_BINADE);
      std::uniform_int_distribution<int> length(1, 24);
      for (int i = 0; i < 100000; ++i) {
        const int bits = length(rng);
        const std::uint64_t top = (rng() >> (64 - bits)) | (std::uint64_t{1} << (bits - 1));
        Check(FromParts(rng() & 1, binade(rng), top << (64 - bits)), tally);
      }
    });
  // Short decimals: 1 to 9 significant digits, the nearest extended real.
  for (int chunk = 0; chunk < 10; ++chunk)
    jobs.emplace_back([chunk](Tally& tally) {
      std::mt19937_64 rng(3000 + chunk);
      std::uniform_int_distribution<int> length(1, 9);
      std::uniform_int_distribution<int> exponent(-47, 18);
      for (int i = 0; i < 100000; ++i) {
        std::uniform_int_distribution<long> digits(
            1, static_cast<long>(POWERS_OF_TEN[static_cast<std::size_t>(length(rng))] - 1));
        const std::string text = std::to_string(digits(rng)) + "e" + std::to_string(exponent(rng));
        const Real x = RealFromDecimal(text.c_str());
        Check(rng() & 1 ? -x : x, tally);
      }
    });
  // The exact ties: all of them in the binades that hold up to 2^18, a sample elsewhere.
  for (int binade = LOWEST_BINADE; binade <= HIGHEST_BINADE; ++binade)
    jobs.emplace_back(
        [binade](Tally& tally) { TiesOfBinade(binade, binade <= 0 ? 0 : 10000, tally); });
  // Powers of two and of ten, 8 units in the last place either side; beyond the fast range
  // every one of them, 1 unit either side.
  jobs.emplace_back([](Tally& tally) {
    for (int binade = -200; binade <= 100; ++binade) CheckAround(Ldexp(1, binade), 8, tally);
  });
  for (int from = -16445; from <= 16383; from += 2048)
    jobs.emplace_back([from](Tally& tally) {
      for (int binade = from; binade < std::min(from + 2048, 16384); ++binade)
        if (binade < -200 || binade > 100) CheckAround(Ldexp(1, binade), 1, tally);
    });
  jobs.emplace_back([](Tally& tally) {
    for (int p = -60; p <= 25; ++p)
      CheckAround(RealFromDecimal(("1e" + std::to_string(p)).c_str()), 8, tally);
  });
  for (int from = -4950; from <= 4932; from += 1000)
    jobs.emplace_back([from](Tally& tally) {
      for (int p = from; p < std::min(from + 1000, 4933); ++p)
        if (p < -60 || p > 25)
          CheckAround(RealFromDecimal(("1e" + std::to_string(p)).c_str()), 2, tally);
    });
  // The carries: 0.9...95 (1 to 18 nines) times every power of ten of the fast range.
  jobs.emplace_back([](Tally& tally) {
    for (int p = -47; p <= 19; ++p)
      for (int nines = 1; nines <= 18; ++nines) {
        const std::string text =
            "0." + std::string(static_cast<std::size_t>(nines), '9') + "5e" + std::to_string(p);
        CheckAround(RealFromDecimal(text.c_str()), 8, tally);
      }
  });
  // Beyond the fast range: 0.999999999999999999 5 (18 nines) times every power of ten of the
  // format, 3 units either side.
  for (int from = -4950; from <= 4932; from += 1000)
    jobs.emplace_back([from](Tally& tally) {
      for (int p = from; p < std::min(from + 1000, 4933); ++p)
        if (p < -47 || p > 19)
          CheckAround(RealFromDecimal(("0.9999999999999999995e" + std::to_string(p)).c_str()), 3,
                      tally);
    });
  // Uniform over the whole format: random sign, exponent field and mantissa; denormals with
  // mantissas of every length.
  for (int chunk = 0; chunk < 20; ++chunk)
    jobs.emplace_back([chunk](Tally& tally) {
      std::mt19937_64 rng(4000 + chunk);
      std::uniform_int_distribution<int> field(1, 0x7FFE);
      std::uniform_int_distribution<int> length(1, 63);
      for (int i = 0; i < 5000; ++i) {
        const auto sign = static_cast<std::uint16_t>(rng() & 0x8000);
        Check(RealFromBits(static_cast<std::uint16_t>(sign | field(rng)),
                           rng() | (std::uint64_t{1} << 63)),
              tally);
        const int bits = length(rng);
        Check(RealFromBits(sign, (rng() >> (64 - bits)) | (std::uint64_t{1} << (bits - 1))), tally);
      }
    });
  // The exact ties past 2^60, with their neighbours: 19-digit integers 10 D + 5 and 20-digit
  // ones 100 D + 50 = 2 25 (2 D + 1), for 18-digit D (and 25 (2 D + 1) < 2^64).
  for (int chunk = 0; chunk < 4; ++chunk)
    jobs.emplace_back([chunk](Tally& tally) {
      std::mt19937_64 rng(5000 + chunk);
      std::uniform_int_distribution<std::uint64_t> nineteen(115292150460684698, 999999999999999999);
      std::uniform_int_distribution<std::uint64_t> twenty(100000000000000000, 368934881474191031);
      for (int i = 0; i < 5000; ++i) {
        CheckAround(static_cast<Real>(10 * nineteen(rng) + 5), 1, tally);
        CheckAround(2 * static_cast<Real>(25 * (2 * twenty(rng) + 1)), 1, tally);
      }
    });
  return jobs;
}

TEST(DecimalSweep, TenMillionValuesGiveTheLibrarysDigitsAndTexts) {
  const Tally total = RunJobs(SweepJobs());
  EXPECT_GE(total.values, 10000000);
  EXPECT_EQ(total.failures.size(), 0u) << "of " << total.values << " values";
  std::printf("%ld values, %ld texts\n", total.values, total.texts);
}

// ---- The values of seeded reports -------------------------------------------------------------

// The test binary is linked with --wrap for WriteReal: every call of the sections comes here
// first, so the production code carries no hook. Each value is then checked at every decimal
// count, the one it was written with among them.
std::vector<Real> Written;

}  // namespace

// The linker names the program's own __real_..., and sends every call of it from another object
// to __wrap_....
void RealWriteReal(Real x, int width, int decimals) __asm__("__real_" WRITE_REAL_SYMBOL);
void RecordedWriteReal(Real x, int width, int decimals) __asm__("__wrap_" WRITE_REAL_SYMBOL);
void RecordedWriteReal(Real x, int width, int decimals) {
  Written.push_back(x);
  RealWriteReal(x, width, decimals);
}

namespace {

TEST(DecimalSweep, EveryValueOfThreeHundredSeededReports) {
  OpenReport("/dev/null");
  std::vector<std::size_t> ends;
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    SeedRandomWith(seed * 1000003);
    RoundTripSection();
    KeplerComparisonSection();
    PropagationSection();
    CanonicalSection();
    ends.push_back(Written.size());
  }
  CloseReport();
  ASSERT_EQ(ends.front(), 456u) << "the numbers of one report";
  for (std::size_t i = 1; i < ends.size(); ++i) EXPECT_EQ(ends[i] - ends[i - 1], 456u);

  std::vector<Job> jobs;
  constexpr std::size_t CHUNK = 4096;
  for (std::size_t from = 0; from < Written.size(); from += CHUNK)
    jobs.emplace_back([from](Tally& tally) {
      for (std::size_t i = from; i < std::min(from + CHUNK, Written.size()); ++i)
        Check(Written[i], tally);
    });
  const Tally total = RunJobs(jobs);
  EXPECT_EQ(total.values, 300 * 456);
}

}  // namespace
