// The slow paths of SoftReal at run time, and the fault hook. Each is entered by a call from
// an operation's inline fast path, so REAL_FAULT_CALL_SITE is an address in the function of the
// formula.
#include "real/soft_real.hpp"

namespace {

// Constant initialisation sets this before any dynamic initialiser runs, so a fault in a global's
// formula already finds null.
RealFaultHandler faultHandler = nullptr;

}  // namespace

void SetRealFaultHandler(RealFaultHandler handler) { faultHandler = handler; }

void RaiseRealFault(RealFault fault, const void* position) {
  if (faultHandler != nullptr) faultHandler(fault, position);
}

namespace soft_real {

// The zeros that the formulas meet, x - 0, 0 * x, 0 / x and their kin with a normal x, take
// the slow paths first: their results are exact, raise nothing, and are what the general paths
// give them after their tests of the other special operands.
namespace {

bool IsNormal(SoftReal x) { return ExponentOf(x) - 1 < EXPONENT - 1 && HasLeadingBit(x); }

// ZeroAndNormal: one of a and b a zero (of either sign), the other normal.
bool ZeroAndNormal(SoftReal a, SoftReal b) {
  return (IsZero(a) && IsNormal(b)) || (IsZero(b) && IsNormal(a));
}

}  // namespace

SOFT_REAL_OUT_OF_LINE void AddOutOfLine(SoftReal& result, SoftReal a, SoftReal b) {
  if (ZeroAndNormal(a, b))
    result = IsZero(b) ? a : b;
  else
    result = soft_real_general::Add(a, b, REAL_FAULT_CALL_SITE);
}

SOFT_REAL_OUT_OF_LINE void SubtractOutOfLine(SoftReal& result, SoftReal a, SoftReal b) {
  if (ZeroAndNormal(a, b))
    result = IsZero(b) ? a : Pack(b.signExponent ^ SIGN, b.mantissa);
  else
    result = soft_real_general::Subtract(a, b, REAL_FAULT_CALL_SITE);
}

SOFT_REAL_OUT_OF_LINE void MultiplyOutOfLine(SoftReal& result, SoftReal a, SoftReal b) {
  if (ZeroAndNormal(a, b))
    result = Pack((a.signExponent ^ b.signExponent) & SIGN, 0);
  else
    result = soft_real_general::Multiply(a, b, REAL_FAULT_CALL_SITE);
}

SOFT_REAL_OUT_OF_LINE void DivideOutOfLine(SoftReal& result, SoftReal a, SoftReal b) {
  if (IsZero(a) && IsNormal(b))
    result = Pack((a.signExponent ^ b.signExponent) & SIGN, 0);
  else
    result = soft_real_general::Divide(a, b, REAL_FAULT_CALL_SITE);
}

SOFT_REAL_OUT_OF_LINE void SquareRootOutOfLine(SoftReal& result, SoftReal x) {
  // Sqrt has no inline path, so every run-time root comes through here, normal operands included.
  result = soft_real_general::SquareRoot(x, REAL_FAULT_CALL_SITE);
}

SOFT_REAL_OUT_OF_LINE void FromDoubleOutOfLine(SoftReal& result, double value) {
  // The smallest subnormal, 2^-1074, has fraction 1: shifting it by 63 gives exponent 16383 - 1022
  // - 52 = 15309.
  result = soft_real_general::FromDouble(value, REAL_FAULT_CALL_SITE);
}

SOFT_REAL_OUT_OF_LINE void ToDoubleOutOfLine(double& result, SoftReal x) {
  result = soft_real_general::ToDouble(x, REAL_FAULT_CALL_SITE);
}

SOFT_REAL_OUT_OF_LINE void ToLongLongOutOfLine(long long& result, SoftReal x) {
  // Zero, magnitudes below 1 and exactly -2^63 also arrive here without a fault, although -2^63 is
  // also the invalid result.
  result = soft_real_general::ToLongLong(x, REAL_FAULT_CALL_SITE);
}

SOFT_REAL_OUT_OF_LINE void RoundOutOfLine(SoftReal& result, SoftReal x) {
  result = soft_real_general::Round(x, REAL_FAULT_CALL_SITE);
}

SOFT_REAL_OUT_OF_LINE void FloorOutOfLine(SoftReal& result, SoftReal x) {
  result = soft_real_general::Floor(x, REAL_FAULT_CALL_SITE);
}

SOFT_REAL_OUT_OF_LINE void LdexpOutOfLine(SoftReal& result, SoftReal x, int n) {
  result = soft_real_general::Ldexp(x, n, REAL_FAULT_CALL_SITE);
}

SOFT_REAL_OUT_OF_LINE void CompareOutOfLine(soft_real_general::Ordering& result, SoftReal a,
                                            SoftReal b, bool signaling) {
  // Zeros fail the fast path's test for normal operands, so +0 == -0 is settled here, as EQUAL.
  result = soft_real_general::Compare(a, b, signaling, REAL_FAULT_CALL_SITE);
}

}  // namespace soft_real
