// The addresses of the angles, taken in a translation unit of their own (see
// constant_addresses_test.cpp).
#include "trig/angles.hpp"

struct AngleAddresses {
  const Real* pi;
  const Real* halfPi;
  const Real* minusHalfPi;
};

AngleAddresses AddressesOfTheAngles() { return {&PI, &HALF_PI, &MINUS_HALF_PI}; }
