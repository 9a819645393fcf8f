// The error bounds of the program's sine, cosine and arctangent (trig/), computed again from
// their derivations in the comments beside the code: the same chain of terms (the series'
// remainders, the truncations of the products, the rounding of the tables' entries), in
// interval arithmetic on MPFR numbers rounded outward, with the closest approaches to the
// multiples of pi/2 from their continued fractions (testing/mpfr_reference.hpp). Nothing here
// runs the program's kernels: their measured errors are the tests' business
// (trig/accurate_test.cpp). tools/trig_error_bounds prints the figures, and
// tools/error_bounds_test.cpp holds the code's constants and the figures its comments state
// against them.
//
//   const ErrorBounds bounds = ComputeErrorBounds();
//   const Figure& sine = bounds.Named("sine kernel");
#pragma once

#include <map>
#include <string>
#include <vector>

// A figure of a derivation: the bound `value` (a base-2 logarithm when `power`), and the
// figure as the comments write it, `written`: the value rounded outward (up for an upper
// bound, down for a lower one) to `decimals` decimals, with "2^" before a power of two.
struct Figure {
  std::string name;
  std::string file;  // the file of trig/ whose comments state it
  double value;
  bool power;
  bool upper;
  int decimals;
  std::string written;
  // The figure as written, as a number (the logarithm for a power).
  double Rounded() const;
};

struct ErrorBounds {
  std::vector<Figure> figures;
  // The accurate path's bounds by precision (limbs), in units of the last limb, and the
  // fewest Horner steps whose dropped terms stay below a quarter unit.
  std::map<int, double> sinCosUnits;
  std::map<int, double> arcTanUnits;
  std::map<int, int> hornerSteps;
  // The extended divisions of the arctangent's residual that the bound takes, by precision.
  std::map<int, int> divisions;
  // On the run-time rung of N limbs the arctangent is within slope N + intercept units.
  double longArcTanSlope = 0;
  double longArcTanIntercept = 0;

  const Figure& Named(const std::string& name) const;
};

// ComputeErrorBounds: every figure, for the accurate path's first rung of 5 limbs (whose series
// take the coefficients 1/n! from a table), for the run-time rung's constants and its first
// precisions 9, 17, 33, 65, 129 and 257 limbs (whose series divide by (2k+1)(2k+2)), and the
// arctangent's bound on every precision of the run-time rung as a function of its limbs.
ErrorBounds ComputeErrorBounds();
