// The angles of trig/angles.hpp and pi/2 of the fixed-point tables, each read through its
// address in one program that holds both, the angles' addresses taken in another translation
// unit (constant_addresses_angles_test.cpp): each reads as its own value, against MPFR. (A
// variable's symbol is its name alone, whatever its type: two inline variables of one name
// and two types would be one object, of one of the two values.)
#include <gtest/gtest.h>
#include <mpfr.h>

#include "testing/mpfr_reference.hpp"
#include "trig/tables.hpp"

struct AngleAddresses {
  const Real* pi;
  const Real* halfPi;
  const Real* minusHalfPi;
};
AngleAddresses AddressesOfTheAngles();

namespace {

// The address is read back through a volatile, so that the compiler cannot fold the value.
template <typename T>
T ReadThrough(const T* address) {
  const T* volatile through = address;
  return *through;
}

TEST(ConstantAddresses, EachConstantReadsAsItsOwnValue) {
  mpfr_t v;
  mpfr_init2(v, 1000);
  mpfr_const_pi(v, MPFR_RNDN);
  const AngleAddresses angles = AddressesOfTheAngles();
  EXPECT_EQ(HexText(ReadThrough(angles.pi)), HexText(RealOfMpfr(v)));
  mpfr_div_2ui(v, v, 1, MPFR_RNDN);
  EXPECT_EQ(HexText(ReadThrough(angles.halfPi)), HexText(RealOfMpfr(v)));
  EXPECT_EQ(HexText(ReadThrough(angles.minusHalfPi)), HexText(-RealOfMpfr(v)));
  // pi/2 in units of 2^-127, nearest.
  mpfr_mul_2ui(v, v, 127 - 64, MPFR_RNDN);
  const trig::Wide halfPi = ReadThrough(&trig::HALF_PI_127);
  mpfr_t high;
  mpfr_init2(high, 1000);
  mpfr_floor(high, v);
  EXPECT_EQ(trig::HighLimb(halfPi), mpfr_get_ui(high, MPFR_RNDN));
  mpfr_sub(v, v, high, MPFR_RNDN);
  mpfr_mul_2ui(v, v, 64, MPFR_RNDN);
  mpfr_rint(v, v, MPFR_RNDN);
  EXPECT_EQ(trig::LowLimb(halfPi), mpfr_get_ui(v, MPFR_RNDN));
  mpfr_clears(v, high, static_cast<mpfr_ptr>(nullptr));
}

}  // namespace
