// A test program for the platform layer: each case, named by the first argument, does one
// thing that a test checks from outside the process, on the program's own system or under
// Wine.
//
//   platform_probe echo CODE TEXT  copies standard input to standard output, writes TEXT and a
//                                  line end on standard error and exits with CODE
//   platform_probe folder          writes the current folder and a line end on standard output
//   platform_probe fault NAME      arms the run guards and commits the arithmetic fault NAME
//                                  (testing/arithmetic_faults.hpp); the run-time error ends it
//   platform_probe faults          writes one line for each arithmetic fault of this build: its
//                                  NAME, its run-time error's code and the line of its formula
//                                  in testing/arithmetic_faults.cpp (0: it faults in a library)
//   platform_probe quiet           arms them, underflows and rounds; exits with 0
//   platform_probe precision       starts the x87 unit at 53 bits, arms the run guards and exits
//                                  with 0 when it then computes with 64 (x86-64 only)
//   platform_probe break-wait FILE arms them, creates FILE and waits a minute for a break
//                                  request, which ends it with 255; exits with 0 when none came
//   platform_probe trig-bits COUNT SEED
//                                  arms them and writes, for COUNT arguments drawn from SEED,
//                                  one line each: the bits of the argument x and of Sin x,
//                                  Cos x, SinCos x and ArcTan x
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string_view>
#include <thread>

#include "real/real.hpp"
#include "report/run_guard.hpp"
#include "testing/arithmetic_faults.hpp"
#include "trig/trig.hpp"

namespace {

int Usage() {
  std::fputs(
      "usage: platform_probe echo CODE TEXT | folder | fault NAME | faults | quiet | precision | "
      "break-wait FILE | trig-bits COUNT SEED\n",
      stderr);
  return 2;
}

template <typename Number>
bool Parse(std::string_view text, Number& value) {
  return std::from_chars(text.data(), text.data() + text.size(), value).ptr ==
             text.data() + text.size() &&
         !text.empty();
}

int Echo(std::string_view codeText, const char* text) {
  int code = 0;
  if (!Parse(codeText, code)) return Usage();
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;)
    std::fwrite(chunk, 1, got, stdout);
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", text);
  return code;
}

// The k-th argument from `bits`, all of them built from integers, so that both systems have the
// same: in turn any binade from 2^-80 to 2^80, the propagation's range below 5e4, a few units
// in the last place from a multiple of pi/2 below 2^20, and beyond 2^63 to the largest finite.
Real TrigArgument(std::uint64_t k, std::mt19937_64& bits) {
  const std::uint64_t mantissa = bits() | std::uint64_t{1} << 63;
  const std::uint16_t sign = (bits() & 1) != 0 ? 0x8000 : 0;
  const std::uint64_t draw = bits();
  switch (k % 4) {
    case 0:
      return RealFromBits(static_cast<std::uint16_t>(sign | (0x3FFF - 80 + draw % 161)), mantissa);
    case 1:
      return static_cast<Real>(draw >> 11) * RealFromBits(0x3FCA, std::uint64_t{1} << 63) * 50000;
    case 2: {
      const Real halfPi = RealFromBits(0x3FFF, 0xC90FDAA22168C235);
      const RealBits near = BitsOfReal(static_cast<Real>(draw % (1u << 20)) * halfPi);
      const std::uint64_t step = bits() % 9;
      return RealFromBits(static_cast<std::uint16_t>(near.signExponent | sign),
                          near.mantissa + step - 4);
    }
    default:
      return RealFromBits(static_cast<std::uint16_t>(sign | (0x3FFF + 63 + draw % 16321)),
                          mantissa);
  }
}

void PutBits(Real x) {
  const RealBits bits = BitsOfReal(x);
  std::printf(" %04x%016llx", bits.signExponent, static_cast<unsigned long long>(bits.mantissa));
}

int TrigBits(std::string_view countText, std::string_view seedText) {
  std::uint64_t count = 0, seed = 0;
  if (!Parse(countText, count) || !Parse(seedText, seed)) return Usage();
  InstallRunGuards();
  std::mt19937_64 bits(seed);
  for (std::uint64_t k = 0; k < count; ++k) {
    const Real x = TrigArgument(k, bits);
    Real sinX = 0, cosX = 0;
    SinCos(x, sinX, cosX);
    for (const Real value : {x, Sin(x), Cos(x), sinX, cosX, ArcTan(x)}) PutBits(value);
    std::putchar('\n');
  }
  DeliverPendingFaults();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view what = argc > 1 ? argv[1] : "";
  if (what == "echo" && argc == 4) return Echo(argv[2], argv[3]);
  if (what == "folder" && argc == 2) {
    std::printf("%s\n", std::filesystem::current_path().string().c_str());
    return 0;
  }
  if (what == "fault" && argc == 3) {
    const ArithmeticFaultCase* fault = FindArithmeticFault(argv[2]);
    if (fault == nullptr) return Usage();
    InstallRunGuards();
    fault->fault();
    DeliverPendingFaults();
    return 0;
  }
  if (what == "faults" && argc == 2) {
    for (const ArithmeticFaultCase& c : ARITHMETIC_FAULTS)
      std::printf("%s %d %d\n", c.name, c.code, c.inThisFile ? c.line : 0);
    return 0;
  }
  if (what == "quiet" && argc == 2) {
    InstallRunGuards();
    QuietArithmetic();
    DeliverPendingFaults();
    return 0;
  }
#if defined(__x86_64__)
  if (what == "precision" && argc == 2) {
    SetX87DoublePrecision();
    if (KeepsTheSixtyFourthBit()) return 3;  // the start at 53 bits did not take
    InstallRunGuards();
    return KeepsTheSixtyFourthBit() ? 0 : 1;
  }
#endif
  if (what == "trig-bits" && argc == 4) return TrigBits(argv[2], argv[3]);
  if (what == "break-wait" && argc == 3) {
    InstallRunGuards();
    std::ofstream(argv[2]).put('\n');
    std::this_thread::sleep_for(std::chrono::minutes(1));
    return 0;
  }
  return Usage();
}
