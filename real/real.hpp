// The extended real of the whole program: the x87 80-bit format, 64-bit mantissa, rounding to
// nearest. Where long double is that format, Real is long double and the processor computes
// (real/x87_real.hpp); elsewhere, and wherever SEMINAR_SOFTWARE_REAL is set, Real is SoftReal,
// which gives the same bits for every operation in software (real/soft_real.hpp). Code reads and
// builds a Real's fields only through RealFromBits and BitsOfReal, and computes with Abs, Sqrt,
// SignBit, IsNaN, IsFinite and ToDouble, which both kinds provide alike. The software kind reports
// its faults through the hook of real/real_fault.hpp, the hardware kind by the processor's traps.
#pragma once

#include <cstdint>

#include "real/real_fields.hpp"

#if !defined(SEMINAR_SOFTWARE_REAL) && !(defined(__x86_64__) && __LDBL_MANT_DIG__ == 64)
#define SEMINAR_SOFTWARE_REAL 1
#endif

#if SEMINAR_SOFTWARE_REAL
#include "real/soft_real.hpp"

using Real = SoftReal;

// RealFromBits: the extended real with the sign and exponent word and the 64-bit mantissa given.
constexpr Real RealFromBits(std::uint16_t signExponent, std::uint64_t mantissa) {
  return SoftRealFromBits(signExponent, mantissa);
}

// BitsOfReal: the sign and exponent word and the mantissa of x. As the hardware kind, which
// reads them through the arithmetic, a NaN gives the quiet NaN of its sign, without its
// payload, and an encoding that the arithmetic refuses (an unnormal, a pseudo-infinity, a
// pseudo-NaN) the exponent all ones with the mantissa 0.
constexpr RealBits BitsOfReal(Real x) {
  const unsigned exponent = x.signExponent & REAL_EXPONENT_MASK;
  const bool leading = (x.mantissa & REAL_LEADING_BIT) != 0;
  if (exponent == REAL_EXPONENT_MASK ? x.mantissa != REAL_LEADING_BIT : exponent != 0 && !leading)
      [[unlikely]] {
    const auto notANumber = static_cast<std::uint16_t>(x.signExponent | REAL_EXPONENT_MASK);
    return {leading ? REAL_QUIET_NAN_MANTISSA : 0, notANumber};
  }
  return {x.mantissa, x.signExponent};
}

// DeliverPendingRealFaults: the software reports every fault at its operation; none waits.
inline void DeliverPendingRealFaults() {}
#else
#include "real/x87_real.hpp"
#endif

// ExponentOf: the exponent e of a finite normal x, 2^e <= |x| < 2^(e+1).
constexpr int ExponentOf(Real x) {
  return (BitsOfReal(x).signExponent & REAL_EXPONENT_MASK) - REAL_EXPONENT_BIAS;
}

// MantissaOf: the 64-bit mantissa of x, its leading bit included.
constexpr std::uint64_t MantissaOf(Real x) { return BitsOfReal(x).mantissa; }

// RealFromMantissa: the positive extended real m 2^(e-63), for m with its top bit set and a
// normal result.
constexpr Real RealFromMantissa(std::uint64_t m, int e) {
  return RealFromBits(static_cast<std::uint16_t>(e + REAL_EXPONENT_BIAS), m);
}
