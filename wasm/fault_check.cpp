// Tries the run guard with the software real under a WASI host: the fault that the one argument
// chooses, raised by the arithmetic of Real, must end the run with the run-time error's message
// ("Runtime error NNN at 0000:0000.": WebAssembly has no code address to name) and its code.
//   fault_check 1   division by zero (200)
//   fault_check 2   overflow (205)
//   fault_check 3   zero divided by zero (207)
//   fault_check 4   the square root of -1 (207)
// The argument is a number so that the page's runner, which gives the seed, can run this
// program in the seminar's place. Another number computes without a fault and ends with 1; a
// fault that did not stop the run ends it with 3.
#include <cstdint>
#include <cstring>

#include "real/real.hpp"
#include "report/run_guard.hpp"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  InstallRunGuards();
  // Operands the compiler cannot know: argc is 2.
  const Real zero = argc - 2;
  const Real one = argc - 1;
  const Real largest = RealFromMantissa(~std::uint64_t{0}, REAL_EXPONENT_BIAS) * one;
  const char* chosen = argv[1];
  Real result = one;
  if (std::strcmp(chosen, "1") == 0) result = one / zero;
  if (std::strcmp(chosen, "2") == 0) result = largest * largest;
  if (std::strcmp(chosen, "3") == 0) result = zero / zero;
  if (std::strcmp(chosen, "4") == 0) result = Sqrt(-one);
  DeliverPendingFaults();
  return result == one ? 1 : 3;
}
