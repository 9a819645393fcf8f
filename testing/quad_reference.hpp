// Test support: the two-body problem in quad precision (113 bits), an independent route to
// what the program computes in extended precision (64 bits): the root of Kepler's equation,
// the state of an orbit from its elements and the elements from its state, the mean motion.
// Its own rounding lies some 2^-49 below that of the routines it checks.
//
// The constants come in as parameters. The orbit's tests take the program's extended MU and
// DEG_TO_RAD as exact, so that they measure the routines' rounding and not the constants';
// the report's tests take the problem's decimal values (398600.448 km^3/s^2, QUAD_PI / 180).
//
//   QuadVec3 position, velocity;
//   TwoBodyState(ElementsOf(shape, angles, DEG_TO_RAD), MU, position, velocity);
#pragma once

#include "orbit/vec3.hpp"

#if __LDBL_MANT_DIG__ == 113
// Where long double is IEEE binary128 (AArch64), it is the quad, with the C library's functions
// of it (the same code as libquadmath's) under libquadmath's names.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

using Quad = long double;

inline Quad fabsq(Quad x) { return std::fabs(x); }
inline Quad sqrtq(Quad x) { return std::sqrt(x); }
inline Quad sinq(Quad x) { return std::sin(x); }
inline Quad cosq(Quad x) { return std::cos(x); }
inline Quad atan2q(Quad y, Quad x) { return std::atan2(y, x); }
inline Quad hypotq(Quad x, Quad y) { return std::hypot(x, y); }
inline Quad powq(Quad x, Quad y) { return std::pow(x, y); }
inline Quad ldexpq(Quad x, int e) { return std::ldexp(x, e); }
inline Quad frexpq(Quad x, int* e) { return std::frexp(x, e); }
inline Quad strtoflt128(const char* text, char** end) { return std::strtold(text, end); }

// quadmath_snprintf: the format's length modifier Q is long double's L here.
template <typename... Values>
int quadmath_snprintf(char* out, std::size_t size, const char* format, Values... values) {
  std::string standard = format;
  for (char& c : standard)
    if (c == 'Q') c = 'L';
  return std::snprintf(out, size, standard.c_str(), values...);  // NOLINT: a format of ours
}
#else
#include <quadmath.h>

using Quad = __float128;
#endif

struct QuadVec3 {
  Quad x;
  Quad y;
  Quad z;
};

// The elements of an orbit: a (km), e, and i, Omega, omega, M in radians.
struct QuadElements {
  Quad a;
  Quad e;
  Quad i;
  Quad Omega;
  Quad omega;
  Quad M;
};

// QuadDecimal: the quad nearest to the decimal `text`.
Quad QuadDecimal(const char* text);

// pi to the last bit of a quad: three doubles, each exact in every format, whose sum is pi to
// within 2^-160; the first two add exactly, the third rounds once.
inline constexpr Quad QUAD_PI = static_cast<Quad>(0x1.921fb54442d18p+1) +
                                static_cast<Quad>(0x1.1a62633145c07p-53) +
                                static_cast<Quad>(-0x1.f1976b7ed8fbcp-109);

// KeplerRoot: given the eccentricity e (0 <= e < 1) and the mean anomaly M (rad, any value),
// returns the root E of E - e sin E = M (rad, near M) by Newton's method from Danby's start
// M + 0.85 e sign(sin M), which converges for every such e and M, to the last bits of a quad.
Quad KeplerRoot(Quad e, Quad M);

// TrueAnomaly: given e and the eccentric anomaly E (rad), returns the true anomaly (rad, up to
// whole turns) from tan(v/2) = sqrt((1 + e)/(1 - e)) tan(E/2).
Quad TrueAnomaly(Quad e, Quad E);

// TwoBodyState: given the elements and the gravitational parameter mu (km^3/s^2), returns the
// position (km) and velocity (km/s): the state in the orbit's own plane, x towards the
// perigee, turned into the reference frame by the rotations about z by -omega, about x by -i
// and about z by -Omega.
void TwoBodyState(const QuadElements& elements, Quad mu, QuadVec3& position, QuadVec3& velocity);

// TwoBodyElements: given a state and mu, returns its elements, angles in -pi..pi, from the
// vis-viva integral, the eccentricity vector and the angular momentum vector.
QuadElements TwoBodyElements(const QuadVec3& position, const QuadVec3& velocity, Quad mu);

// RevolutionsPerDay: the mean motion of the semi-major axis a (km) under mu.
Quad RevolutionsPerDay(Quad a, Quad mu);

// ElementsOf: the shape triple (a, e, i) and the angle triple (Omega, omega, M), the angles in
// degrees turned into radians by `radiansPerDegree`, each extended value taken as exact.
QuadElements ElementsOf(const Vec3& shape, const Vec3& angles, Quad radiansPerDegree);

inline QuadVec3 ToQuad(const Vec3& v) { return {v[1], v[2], v[3]}; }

inline Quad Norm(const QuadVec3& v) { return sqrtq(v.x * v.x + v.y * v.y + v.z * v.z); }

// LastPlace: the unit in the last place of an extended real of the magnitude of x.
Quad LastPlace(Quad x);
