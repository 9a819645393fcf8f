// Records what the x87 of this machine gives for the cases of SoftReal's tables, as C++
// initialisers: every operation on the special values (SPECIAL_VALUES, and a few more values for
// the operations of one operand), and drawn operands (DrawCase, fixed seeds), both of
// real/x87_reference.hpp.
//
//   record_x87_cases EDGE_FILE RANDOM_FILE
//
// writes real/x87_edge_cases.inc and real/x87_random_cases.inc when run from the top
// folder as `build/release/tools/record_x87_cases real/x87_edge_cases.inc
// real/x87_random_cases.inc`. The outcomes are the hardware's, never SoftReal's.
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "real/x87_reference.hpp"

namespace {

// More values for the operations of one operand: halves and integers about the rounding
// functions' and the integer conversion's limits, the double's range.
constexpr SoftReal MORE[] = {
    SoftRealFromBits(0x3FFE, 0x8000000000000000),  // 0.5
    SoftRealFromBits(0x3FFE, 0xFFFFFFFFFFFFFFFF),  // just below 1
    SoftRealFromBits(0x3FFF, 0xC000000000000000),  // 1.5
    SoftRealFromBits(0x4000, 0xA000000000000000),  // 2.5
    SoftRealFromBits(0x403D, 0x8000000000000001),  // 2^62 + 0.5
    SoftRealFromBits(0x403D, 0xFFFFFFFFFFFFFFFF),  // 2^63 - 0.5
    SoftRealFromBits(0x403E, 0xFFFFFFFFFFFFFFFF),  // 2^63 - 1
    SoftRealFromBits(0x403E, 0x8000000000000000),  // 2^63
    SoftRealFromBits(0x403E, 0x8000000000000001),  // 2^63 + 1
    SoftRealFromBits(0x401D, 0xFFFFFFFF80000000),  // 2^31 - 0.5: roundl's two words
    SoftRealFromBits(0x43FE, 0xFFFFFFFFFFFFF800),  // the largest double
    SoftRealFromBits(0x43FE, 0xFFFFFFFFFFFFFC00),  // halfway to 2^1024
    SoftRealFromBits(0x3C01, 0x8000000000000000),  // the smallest normal double
    SoftRealFromBits(0x3BCD, 0x8000000000000000),  // the smallest subnormal double
    SoftRealFromBits(0x3BCC, 0x8000000000000000),  // half of it
    SoftRealFromBits(0x3BCC, 0x8000000000000001),  // a little more than half
};

constexpr double DOUBLES[] = {
    0.0, 5e-324, 2.2250738585072009e-308, 2.2250738585072014e-308, 1.0, 1.7976931348623157e308};
constexpr std::uint64_t DOUBLE_BITS[] = {0x7FF0000000000000, 0x7FF8000000000000, 0x7FF0000000000001,
                                         0x7FF4000000000000, 0x7FFFFFFFFFFFFFFF};

constexpr int LDEXP_POWERS[] = {0,      1,      -1,     63,      -64,        16383,
                                -16383, -16445, 100000, -100000, 0x7FFFFFFF, -0x7FFFFFFF - 1};

constexpr Operation BINARY[] = {
    Operation::ADD,     Operation::SUBTRACT,     Operation::MULTIPLY, Operation::DIVIDE,
    Operation::EQUAL,   Operation::NOT_EQUAL,    Operation::LESS,     Operation::LESS_EQUAL,
    Operation::GREATER, Operation::GREATER_EQUAL};
constexpr Operation UNARY[] = {Operation::SQRT,      Operation::ROUND,        Operation::FLOOR,
                               Operation::TO_DOUBLE, Operation::TO_LONG_LONG, Operation::ABS,
                               Operation::NEGATE,    Operation::CLASSIFY};

// The drawn cases of each operation; the bit operations need fewer.
constexpr int DRAWN = 2000;
constexpr int DRAWN_BIT_OPERATIONS = 500;
constexpr std::uint64_t SEED = 0x5EED0F87;

std::vector<SoftReal> WithBothSigns(const SoftReal* values, std::size_t count) {
  std::vector<SoftReal> all;
  for (std::size_t k = 0; k < count; ++k) {
    all.push_back(values[k]);
    all.push_back(-values[k]);
  }
  return all;
}

Case CaseOf(Operation operation, SoftReal a, SoftReal b, int n) {
  Case c{};
  c.operation = operation;
  c.aSignExponent = a.signExponent;
  c.aMantissa = a.mantissa;
  c.bSignExponent = b.signExponent;
  c.bMantissa = b.mantissa;
  c.n = n;
  return c;
}

void Write(std::FILE* out, Case c) {
  c.outcome = X87Outcome(c);
  std::fprintf(out,
               "{%s,0x%04" PRIX16 ",0x%016" PRIX64 ",0x%04" PRIX16 ",0x%016" PRIX64 ",%" PRId32
               ",{0x%04" PRIX16 ",0x%016" PRIX64 ",%u}},\n",
               OperationName(c.operation), c.aSignExponent, c.aMantissa, c.bSignExponent,
               c.bMantissa, c.n, c.outcome.signExponent, c.outcome.bits, c.outcome.faults);
}

std::FILE* Open(const char* path) {
  std::FILE* out = std::fopen(path, "w");
  if (out == nullptr) {
    std::perror(path);
    return nullptr;
  }
  std::fprintf(out,
               "// Recorded from the x87 by tools/record_x87_cases; do not edit. Each row: the\n"
               "// operation, a, b, the power of two of ldexp, and the outcome (the result's\n"
               "// sign and exponent word and bits, the faults: 1 invalid, 2 division by zero,\n"
               "// 4 overflow).\n");
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s EDGE_FILE RANDOM_FILE\n", argv[0]);
    return 2;
  }
  std::FILE* edge = Open(argv[1]);
  if (edge == nullptr) return 1;
  const std::vector<SoftReal> values = WithBothSigns(SPECIAL_VALUES, std::size(SPECIAL_VALUES));
  for (Operation operation : BINARY)
    for (SoftReal a : values)
      for (SoftReal b : values) Write(edge, CaseOf(operation, a, b, 0));
  std::vector<SoftReal> single = values;
  for (SoftReal x : WithBothSigns(MORE, std::size(MORE))) single.push_back(x);
  for (Operation operation : UNARY)
    for (SoftReal a : single) Write(edge, CaseOf(operation, a, SoftReal(0), 0));
  for (SoftReal a : single)
    for (int n : LDEXP_POWERS) Write(edge, CaseOf(Operation::LDEXP, a, SoftReal(0), n));
  std::vector<std::uint64_t> doubles(std::begin(DOUBLE_BITS), std::end(DOUBLE_BITS));
  for (double d : DOUBLES) doubles.push_back(std::bit_cast<std::uint64_t>(d));
  for (std::uint64_t bits : doubles)
    for (std::uint64_t sign : {std::uint64_t{0}, std::uint64_t{1} << 63})
      Write(edge, CaseOf(Operation::FROM_DOUBLE, SoftRealFromBits(0, bits | sign), SoftReal(0), 0));
  std::fclose(edge);

  std::FILE* random = Open(argv[2]);
  if (random == nullptr) return 1;
  for (int k = 0; k < OPERATIONS; ++k) {
    const auto operation = static_cast<Operation>(k);
    const bool bitOperation = operation == Operation::ABS || operation == Operation::NEGATE ||
                              operation == Operation::CLASSIFY;
    CaseRandom draw{SEED + static_cast<std::uint64_t>(k)};
    for (int n = 0; n < (bitOperation ? DRAWN_BIT_OPERATIONS : DRAWN); ++n)
      Write(random, DrawCase(operation, draw));
  }
  std::fclose(random);
  return 0;
}
