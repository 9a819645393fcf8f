#include "real/soft_real.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>

#include "real/x87_reference.hpp"

#if defined(__linux__)
#include <link.h>
#include <unistd.h>
#endif

namespace {

using enum Operation;

// Recorded from the x87 by tools/record_x87_cases. The static analyser (cppcheck, run by
// tools/lint with __CPPCHECK__ defined) reads one row of each table: its walk through the
// 43,000 rows of data took longer than the rest of the project.
constexpr Case EDGE_CASES[] = {
#ifdef __CPPCHECK__
    {ADD, 0, 0, 0, 0, 0, {0, 0, 0}},
#else
#include "real/x87_edge_cases.inc"
#endif
};

constexpr Case RANDOM_CASES[] = {
#ifdef __CPPCHECK__
    {ADD, 0, 0, 0, 0, 0, {0, 0, 0}},
#else
#include "real/x87_random_cases.inc"
#endif
};

// HoldsTheTable: SoftReal gives every recorded outcome; on x86 the x87 of this machine does
// too, so that the table cannot go stale.
template <std::size_t N>
void HoldsTheTable(const Case (&cases)[N]) {
  int counts[OPERATIONS] = {};
  int failures = 0;
  for (const Case& c : cases) {
    ++counts[static_cast<int>(c.operation)];
    const Outcome soft = SoftOutcome(c);
    if (!(soft == c.outcome) && ++failures <= 20)
      ADD_FAILURE() << Describe(c) << ": SoftReal gives " << Describe(soft) << ", the x87 "
                    << Describe(c.outcome);
#if X87_AVAILABLE
    if (!X87ComputesAsRecorded(c.operation)) continue;
    const Outcome hardware = X87Outcome(c);
    if (!(hardware == c.outcome) && ++failures <= 20)
      ADD_FAILURE() << Describe(c) << ": this machine's x87 gives " << Describe(hardware)
                    << ", the table " << Describe(c.outcome);
#endif
  }
  for (int k = 0; k < OPERATIONS; ++k)
    EXPECT_GT(counts[k], 0) << OperationName(static_cast<Operation>(k)) << " has no case";
}

TEST(SoftReal, GivesTheX87OutcomesOfTheSpecialValues) { HoldsTheTable(EDGE_CASES); }

TEST(SoftReal, GivesTheX87OutcomesOfTheRecordedDrawnCases) { HoldsTheTable(RANDOM_CASES); }

constexpr bool SameBits(SoftReal a, SoftReal b) {
  return a.mantissa == b.mantissa && a.signExponent == b.signExponent;
}

// Constants computed at compile time by the same code as at run time, slow paths included.
constexpr SoftReal THIRD = SoftReal(1) / 3;
constexpr SoftReal ROOT_TWO = Sqrt(SoftReal(2));
constexpr SoftReal TINY = Ldexp(SoftReal(3), -16446);  // rounds to a subnormal
constexpr SoftReal ZERO_SUM = SoftReal(5) - 5;
constexpr SoftReal NEGATIVE_ZERO = -SoftReal(0) * 7;
static_assert(SameBits(THIRD, SoftRealFromBits(0x3FFD, 0xAAAAAAAAAAAAAAAB)));
static_assert(SameBits(ROOT_TWO, SoftRealFromBits(0x3FFF, 0xB504F333F9DE6484)));
static_assert(SameBits(TINY, SoftRealFromBits(0x0000, 2)));
static_assert(SameBits(ZERO_SUM, SoftRealFromBits(0x0000, 0)));
static_assert(SameBits(NEGATIVE_ZERO, SoftRealFromBits(0x8000, 0)));
static_assert(ToDouble(THIRD) == 1.0 / 3 && ToLongLong(SoftReal(-7) / 2) == -3);
static_assert(THIRD < ROOT_TWO && !(THIRD == ROOT_TWO) && Round(SoftReal(5) / 2) == 3);

TEST(SoftReal, ComputesConstantsAsAtRunTime) {
  volatile int one = 1;  // keeps the run-time side at run time
  const SoftReal x = SoftReal(one);
  EXPECT_TRUE(SameBits(THIRD, x / 3));
  EXPECT_TRUE(SameBits(ROOT_TWO, Sqrt(x + x)));
  EXPECT_TRUE(SameBits(TINY, Ldexp(x * 3, -16446)));
  EXPECT_TRUE(SameBits(ZERO_SUM, x * 5 - 5));
  EXPECT_TRUE(SameBits(NEGATIVE_ZERO, -(x - one) * 7));
}

// A quotient below the normal range rounds once, at its subnormal place, where the bits of the
// rest below the 64-bit quotient's last place decide: the x87's results, from the sweeps.
TEST(SoftReal, RoundsASubnormalQuotientByItsWholeRest) {
  struct Case {
    SoftReal a, b, quotient;
  };
  const Case cases[] = {
      {SoftRealFromBits(0x9B6B, 0xAF912A2D23507C78), SoftRealFromBits(0xDB6A, 0xB45721CF9841EE55),
       SoftRealFromBits(0x0000, 0x3E4E57BCEECCF317)},
      {SoftRealFromBits(0x3404, 0x9B03EDD5CFAFAE25), SoftRealFromBits(0x7402, 0xFAFD12171A8FC8FF),
       SoftRealFromBits(0x0000, 0x4F0E253955160DB7)},
      {SoftRealFromBits(0x10D3, 0x931B5D4C38CA0541), SoftRealFromBits(0xD0D1, 0xCA815F66C40324D1),
       SoftRealFromBits(0x8000, 0x5CFBCEB6B7DF5F9D)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SameBits(c.a / c.b, c.quotient)) << Describe(SoftOutcome(
        {DIVIDE, c.a.signExponent, c.a.mantissa, c.b.signExponent, c.b.mantissa, 0, {}}));
  }
}

// The fast paths of the sum, difference, product and quotient take operands whose exponents lie
// in a window (soft_real::BothInWindow), tested on the words with their signs; the slow paths
// take every other. At the window's edges, where one operand or both leave it, with either
// sign, equal and distant exponents and carries in the mantissas, each result is the slow
// path's and, on x86, the x87's.
TEST(SoftReal, AgreesAtTheEdgesOfItsFastPaths) {
  using soft_real::WINDOW;
  using soft_real::WINDOW_LOW;
  const unsigned exponents[] = {1,
                                WINDOW_LOW - 64,
                                WINDOW_LOW - 1,
                                WINDOW_LOW,
                                WINDOW_LOW + 1,
                                WINDOW_LOW + 63,
                                soft_real::BIAS,
                                WINDOW_LOW + WINDOW - 64,
                                WINDOW_LOW + WINDOW - 2,
                                WINDOW_LOW + WINDOW - 1,
                                WINDOW_LOW + WINDOW,
                                0x7FFE};
  const std::uint64_t mantissas[] = {0x8000000000000000, 0xFFFFFFFFFFFFFFFF, 0xC90FDAA22168C235};
  int cases = 0;
  int failures = 0;
  for (const unsigned ea : exponents)
    for (const unsigned eb : exponents)
      for (const std::uint64_t ma : mantissas)
        for (const std::uint64_t mb : mantissas)
          for (const unsigned signs : {0x0000u, 0x0080u, 0x8000u, 0x8080u}) {
            const auto wordA = static_cast<std::uint16_t>(ea | (signs & 0x8000));
            const auto wordB = static_cast<std::uint16_t>(eb | ((signs << 8) & 0x8000));
            const SoftReal a = SoftRealFromBits(wordA, ma);
            const SoftReal b = SoftRealFromBits(wordB, mb);
            const SoftReal slow[] = {soft_real_general::Add(a, b, nullptr),
                                     soft_real_general::Subtract(a, b, nullptr),
                                     soft_real_general::Multiply(a, b, nullptr),
                                     soft_real_general::Divide(a, b, nullptr)};
            const Operation operations[] = {ADD, SUBTRACT, MULTIPLY, DIVIDE};
            for (int k = 0; k < 4; ++k) {
              const Case c{operations[k], wordA, ma, wordB, mb, 0, {}};
              const Outcome soft = SoftOutcome(c);
              ++cases;
              if ((soft.signExponent != slow[k].signExponent || soft.bits != slow[k].mantissa) &&
                  ++failures <= 20)
                ADD_FAILURE() << Describe(c) << ": SoftReal gives " << Describe(soft)
                              << ", its slow path "
                              << Describe({slow[k].signExponent, slow[k].mantissa, soft.faults});
#if X87_AVAILABLE
              const Outcome hardware = X87Outcome(c);
              if (!(soft == hardware) && ++failures <= 20)
                ADD_FAILURE() << Describe(c) << ": SoftReal gives " << Describe(soft)
                              << ", the x87 " << Describe(hardware);
#endif
            }
          }
  EXPECT_EQ(cases, 12 * 12 * 3 * 3 * 4 * 4);
}

// Integers convert exactly and implicitly; doubles only explicitly (0.5 must not become 0).
static_assert(std::is_convertible_v<int, SoftReal> && std::is_convertible_v<unsigned, SoftReal> &&
              std::is_convertible_v<long, SoftReal> &&
              std::is_convertible_v<unsigned long, SoftReal> &&
              std::is_convertible_v<long long, SoftReal> &&
              std::is_convertible_v<unsigned long long, SoftReal>);
static_assert(!std::is_convertible_v<double, SoftReal> && !std::is_convertible_v<float, SoftReal> &&
              std::is_constructible_v<SoftReal, double>);

// The integer back from an integral SoftReal by its exponent and mantissa alone.
template <typename Integer>
Integer IntegerOf(SoftReal x) {
  if (x.mantissa == 0) return 0;
  const int e = static_cast<int>(x.signExponent & 0x7FFF) - soft_real::BIAS;
  const std::uint64_t magnitude = x.mantissa >> (63 - e);
  return (x.signExponent & 0x8000) != 0 ? static_cast<Integer>(0 - magnitude)
                                        : static_cast<Integer>(magnitude);
}

template <typename Integer>
void ConvertsExactly(std::initializer_list<Integer> values) {
  for (Integer v : values) {
    const SoftReal x = v;
    EXPECT_EQ(IntegerOf<Integer>(x), v);
    EXPECT_TRUE(x.mantissa == 0 || (x.mantissa >> 63) != 0) << "not normalised: " << v;
#if X87_AVAILABLE
    EXPECT_TRUE(SameBits(x, BitsOf(static_cast<long double>(v)))) << v;
#endif
  }
}

TEST(SoftReal, ConvertsEveryIntegerTypeExactly) {
  ConvertsExactly<int>({0, 1, -1, 3, -1000, INT_MAX, INT_MIN});
  ConvertsExactly<unsigned>({0U, 1U, 7U, UINT_MAX});
  ConvertsExactly<long>({0L, -5L, LONG_MAX, LONG_MIN});
  ConvertsExactly<unsigned long>({0UL, 12UL, ULONG_MAX});
  ConvertsExactly<long long>({0LL, LLONG_MAX, LLONG_MIN, LLONG_MIN + 1, -(1LL << 53) - 1});
  ConvertsExactly<unsigned long long>({0ULL, ULLONG_MAX, 1ULL << 63, (1ULL << 63) + 1});
}

TEST(SoftReal, MixesWithIntegers) {
  const SoftReal x = SoftReal(3) / 4;  // 0.75
  EXPECT_TRUE(x * 2 == SoftReal(3) / 2);
  EXPECT_TRUE(2 * x == x + x);
  EXPECT_TRUE(x + 1U == SoftReal(7) / 4);
  EXPECT_TRUE(1LL - x == SoftReal(1) / 4);
  EXPECT_TRUE(x / 3UL == SoftReal(1) / 4);
  EXPECT_TRUE(x < 1);
  EXPECT_TRUE(0 < x);
  EXPECT_TRUE(x >= 0);
  EXPECT_TRUE(x != 1);
  EXPECT_TRUE(-x <= 0);
  SoftReal y = x;
  y += 1;
  y -= 2;
  y *= 4;
  y /= -1;
  EXPECT_TRUE(y == 1);  // ((0.75 + 1 - 2) * 4) / -1
}

// The integer steps of division and square root over their whole contracts, also where no
// operand of the arithmetic leads (a low word other than 0 and 2^63): against the compiler's
// 128-bit division and a square root taken bit by bit. The divisors whose lower digit is
// large against the upper one are those whose digit estimates run 2 too large.
TEST(SoftReal, DividesAndTakesRootsOfIntegersExactly) {
  using soft_real::U128;
  CaseRandom random{0x0D1F1DE};
  const std::uint64_t divisors[] = {0x8000000000000000, 0x8000000000000001, 0x80000000FFFFFFFF,
                                    0x8000000100000000, 0xFFFFFFFF00000000, 0xFFFFFFFFFFFFFFFF,
                                    0xB504F333F9DE6484};
  const auto holdsDivision = [](std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
    const U128 dividend = (U128{high} << 64) | low;
    const soft_real::QuotientRemainder q = soft_real::DivideStep(high, low, divisor);
    EXPECT_TRUE(q.quotient == static_cast<std::uint64_t>(dividend / divisor) &&
                q.remainder == static_cast<std::uint64_t>(dividend % divisor))
        << std::hex << high << ":" << low << " / " << divisor;
  };
  for (int k = 0; k < 20000; ++k) {
    const std::uint64_t divisor = k < 7000 ? divisors[k % 7] : random() | soft_real::LEADING_BIT;
    const std::uint64_t low = k % 3 == 0 ? ~std::uint64_t{0} : random();
    holdsDivision(divisor - 1, low, divisor);
    holdsDivision(random() % divisor, low, divisor);
    holdsDivision(random() % divisor, 0, divisor);
  }
  const auto rootOf = [](U128 n) {
    std::uint64_t root = 0;
    for (int bit = 63; bit >= 0; --bit) {
      const std::uint64_t trial = root | (std::uint64_t{1} << bit);
      if (U128{trial} * trial <= n) root = trial;
    }
    return root;
  };
  const auto holdsRoot = [&rootOf](U128 n) {
    const std::uint64_t root = rootOf(n);
    const U128 rest = n - U128{root} * root;
    const soft_real::Root r =
        soft_real::SquareRootOf(static_cast<std::uint64_t>(n >> 64), static_cast<std::uint64_t>(n));
    EXPECT_TRUE(r.root == root && r.exact == (rest == 0) && r.above == (rest > root))
        << std::hex << static_cast<std::uint64_t>(n >> 64) << ":" << static_cast<std::uint64_t>(n);
  };
  for (int k = 0; k < 20000; ++k) {
    // Squares and their neighbours, the ends of the range, and the table's interval ends.
    const std::uint64_t r = k == 0   ? soft_real::LEADING_BIT
                            : k == 1 ? ~std::uint64_t{0}
                                     : random() | soft_real::LEADING_BIT;
    const U128 square = U128{r} * r;
    holdsRoot(square);
    if (k != 0) holdsRoot(square - 1);
    holdsRoot(square + r);
    holdsRoot(square + 2 * U128{r});
    const U128 edge = U128{257 + static_cast<std::uint64_t>(k % 767)} << 118;
    holdsRoot(edge);
    holdsRoot(edge - 1);
    holdsRoot((U128{random() | (std::uint64_t{1} << 62)} << 64) | random());
  }
}

// Faults: the handler gets the fault and the position of the operation, and the operation
// returns the masked result when the handler returns.
struct Raised {
  RealFault fault;
  const void* position;
  int count;
};
Raised raised{};

void Record(RealFault fault, const void* position) {
  raised.fault = fault;
  raised.position = position;
  ++raised.count;
}

TEST(SoftReal, ReportsEachFaultAndReturnsTheMaskedResult) {
  SetRealFaultHandler(Record);
  volatile int zero = 0;
  const SoftReal huge = SoftRealFromBits(0x7FFE, 0xFFFFFFFFFFFFFFFF);
  raised = {};
  EXPECT_TRUE(SameBits(huge * 2, SoftRealFromBits(0x7FFF, 0x8000000000000000)));
  EXPECT_EQ(raised.fault, RealFault::RESULT_OVERFLOW);
  raised = {};
  EXPECT_TRUE(
      SameBits(SoftReal(-1) / SoftReal(zero), SoftRealFromBits(0xFFFF, 0x8000000000000000)));
  EXPECT_EQ(raised.fault, RealFault::DIVISION_BY_ZERO);
  raised = {};
  EXPECT_TRUE(SameBits(Sqrt(SoftReal(-2 + zero)), soft_real::DEFAULT_NAN));
  EXPECT_EQ(raised.fault, RealFault::INVALID_OPERATION);
  EXPECT_EQ(raised.count, 1);
  EXPECT_NE(raised.position, nullptr);
  SetRealFaultHandler(nullptr);
  raised = {};
  EXPECT_TRUE(SameBits(huge * 2, SoftRealFromBits(0x7FFF, 0x8000000000000000)));
  EXPECT_EQ(raised.count, 0);
}

#if defined(__linux__)

// The formula whose fault the next test looks up, kept one function as written (never inlined,
// never cloned).
constexpr int FORMULA_LINE = __LINE__ + 3;
SOFT_REAL_OUT_OF_LINE SoftReal OverflowingFormula(SoftReal a, SoftReal b) {
  volatile int scale = 2;
  return a * b * scale;  // the product of the fault: FORMULA_LINE
}

int CollectBase(dl_phdr_info* info, std::size_t, void* data) {
  *static_cast<std::uintptr_t*>(data) = info->dlpi_addr;
  return 1;  // the first object is the program itself
}

// The outermost frame that `tool -f -C -i` gives for an address of `program`: its function and
// its file and line, with the tool's whole output; `ran` false where the tool is missing.
struct Frame {
  bool ran = false;
  std::string function, location, output;
};

Frame OutermostFrame(const char* tool, const char* program, std::uintmax_t address) {
  char command[8192];
  std::snprintf(command, sizeof command, "%s -f -C -i -e '%s' 0x%jx 2>/dev/null", tool, program,
                address);
  Frame frame;
  std::FILE* pipe = popen(command, "r");
  if (pipe == nullptr) return frame;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) frame.output += line;
  frame.ran = pclose(pipe) == 0 && !frame.output.empty();
  if (!frame.ran) return frame;
  // The last two lines: the outermost frame's function and its location.
  const std::size_t end = frame.output.find_last_of('\n', frame.output.size() - 2);
  if (end == std::string::npos) return frame;
  const std::size_t start = frame.output.find_last_of('\n', end - 1);
  frame.function = frame.output.substr(start + 1, end - start - 1);
  frame.location = frame.output.substr(end + 1);
  return frame;
}

// The position designates the call of the slow path inside the formula's function: addr2line
// with -i ends its inline chain there, at the formula's file and line (for a Clang build LLVM's
// addr2line, which the build names).
TEST(SoftReal, FaultPositionNamesTheFormulaToAddr2line) {
  SetRealFaultHandler(Record);
  raised = {};
  OverflowingFormula(SoftRealFromBits(0x7FFE, 0x8000000000000000), SoftReal(4));
  SetRealFaultHandler(nullptr);
  ASSERT_EQ(raised.count, 1);
  ASSERT_EQ(raised.fault, RealFault::RESULT_OVERFLOW);
  std::uintptr_t base = 0;
  dl_iterate_phdr(CollectBase, &base);
  // The program's file by the name that /proc/self/exe gives this process: under an emulator
  // (qemu-aarch64) the emulated program's, where /proc/PID/exe would be the emulator's. The
  // addr2line is the one that reads the target's programs (aarch64-linux-gnu-addr2line).
  char program[4096];
  const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  ASSERT_GT(length, 0);
  program[length] = '\0';
  const auto address =
      static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(raised.position) - base);
  const std::string formula = "soft_real_test.cpp:" + std::to_string(FORMULA_LINE);
  const Frame frame = OutermostFrame(SEMINAR_ADDR2LINE, program, address);
  if (!frame.ran) GTEST_SKIP() << "no " << SEMINAR_ADDR2LINE << " here";
  EXPECT_NE(frame.function.find("OverflowingFormula"), std::string::npos) << frame.output;
  EXPECT_NE(frame.location.find(formula), std::string::npos) << frame.output;
}

#endif

}  // namespace
