// Prints every error-bound figure of the program's sine, cosine and arctangent, computed again
// from the derivations beside the code (tools/error_bounds.hpp), and the accurate path's
// bounds by precision: the figures the comments of trig/ state, and the bounds its constants
// must hold (tools/error_bounds_test.cpp checks both).
//
//   trig_error_bounds
#include <cstdio>

#include "tools/error_bounds.hpp"

int main() {
  const ErrorBounds bounds = ComputeErrorBounds();
  std::printf("%-58s %-20s %-14s %s\n", "figure", "file", "written", "bound");
  for (const Figure& f : bounds.figures)
    std::printf("%-58s %-20s %-14s %s%.6f (%s)\n", f.name.c_str(), f.file.c_str(),
                f.written.c_str(), f.power ? "2^" : "", f.value, f.upper ? "upper" : "lower");
  std::printf("\nthe accurate path, units of the last limb:\n");
  std::printf("  limbs  sine and cosine  arctangent  Horner steps\n");
  for (const auto& [limbs, units] : bounds.sinCosUnits)
    std::printf("  %5d  %15.2f  %10.2f  %12d\n", limbs, units, bounds.arcTanUnits.at(limbs),
                bounds.hornerSteps.at(limbs));
  return 0;
}
