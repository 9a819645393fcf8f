// SoftReal against the x87 of this machine on drawn operands (real/x87_reference.hpp: where
// the faults hide), 10^8 cases for each operation, the six comparisons on 10^8 pairs; each
// split into shards that run in parallel. Result bits and raised faults must agree.
#include <gtest/gtest.h>

#include <cinttypes>
#include <string>
#include <tuple>

#include "real/x87_reference.hpp"

namespace {

constexpr long long CASES = 100'000'000;
constexpr int SHARDS = 4;
constexpr std::uint64_t SEED = 0x5EEDBA5E;

// The operations swept, each by itself; COMPARISONS stands for the six comparisons, all
// computed on each drawn pair.
constexpr Operation COMPARISONS = Operation::EQUAL;
constexpr Operation SWEPT[] = {
    Operation::ADD,       Operation::SUBTRACT,    Operation::MULTIPLY,     Operation::DIVIDE,
    Operation::SQRT,      Operation::ROUND,       Operation::FLOOR,        Operation::LDEXP,
    Operation::TO_DOUBLE, Operation::FROM_DOUBLE, Operation::TO_LONG_LONG, COMPARISONS};

class Sweep : public ::testing::TestWithParam<std::tuple<Operation, int>> {};

TEST_P(Sweep, AgreesWithTheX87) {
#if X87_AVAILABLE
  const auto [operation, shard] = GetParam();
  if (!X87ComputesAsRecorded(operation))
    GTEST_SKIP() << "this C library's " << OperationName(operation) << " is not glibc's";
  const std::uint64_t seed =
      SEED + 16 * static_cast<std::uint64_t>(operation) + static_cast<std::uint64_t>(shard);
  CaseRandom random{seed};
  for (long long n = 0; n < CASES / SHARDS; ++n) {
    Case c = DrawCase(operation, random);
    const int last = operation == COMPARISONS ? static_cast<int>(Operation::GREATER_EQUAL)
                                              : static_cast<int>(operation);
    for (int k = static_cast<int>(operation); k <= last; ++k) {
      c.operation = static_cast<Operation>(k);
      const Outcome soft = SoftOutcome(c);
      const Outcome hardware = X87Outcome(c);
      if (!(soft == hardware)) {
        FAIL() << "seed 0x" << std::hex << seed << std::dec << ", case " << n << ": " << Describe(c)
               << ": SoftReal gives " << Describe(soft) << ", the x87 " << Describe(hardware);
      }
    }
  }
#else
  GTEST_SKIP() << "no x87 on this machine";
#endif
}

std::string SweepName(const ::testing::TestParamInfo<Sweep::ParamType>& info) {
  const Operation operation = std::get<0>(info.param);
  return std::string(operation == COMPARISONS ? "COMPARISONS" : OperationName(operation)) + "_" +
         std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(SoftReal, Sweep,
                         ::testing::Combine(::testing::ValuesIn(SWEPT),
                                            ::testing::Range(0, SHARDS)),
                         SweepName);

}  // namespace
