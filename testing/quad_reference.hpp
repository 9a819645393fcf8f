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
#include "testing/real_conversions.hpp"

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

#if __LDBL_MANT_DIG__ != 113
// (Where the quad is long double, testing/real_conversions.hpp has its operations.)
template <>
struct WideOperations<Quad> {
  static Quad Scale(Quad x, int n) { return ldexpq(x, n); }
  static Quad Fraction(Quad x, int* exponent) { return frexpq(x, exponent); }
  static Quad Infinity() { return static_cast<Quad>(HUGE_VALL); }
  static Quad QuietNaN() { return nanq(""); }
  static bool IsNaN(Quad x) { return isnanq(x) != 0; }
  static bool IsInfinite(Quad x) { return isinfq(x) != 0; }
  static bool SignBitOf(Quad x) { return signbitq(x) != 0; }
};
#endif

// ToQuad: x as a quad, exactly.
inline Quad ToQuad(Real x) {
#if SEMINAR_SOFTWARE_REAL
  return WideFromReal<Quad>(x);
#else
  return x;
#endif
}

// RealFromQuad: the extended real nearest to q.
inline Real RealFromQuad(Quad q) {
#if SEMINAR_SOFTWARE_REAL
  return RealFromWide(q);
#else
  return static_cast<Real>(q);
#endif
}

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

// pi to the last bit of a quad: the extended number nearest to it plus the one nearest to the
// rest (3.14159265358979323851281 and -5.01655761266833202345e-20), written in hexadecimal so
// that a long double of any width holds them exactly.
inline constexpr Quad QUAD_PI =
    static_cast<Quad>(0xC.90FDAA22168C235p-2L) + static_cast<Quad>(-0xE.CE675D1FC8F8CBBp-68L);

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

inline QuadVec3 ToQuad(const Vec3& v) { return {ToQuad(v[1]), ToQuad(v[2]), ToQuad(v[3])}; }

inline Quad Norm(const QuadVec3& v) { return sqrtq(v.x * v.x + v.y * v.y + v.z * v.z); }

// LastPlace: the unit in the last place of an extended real of the magnitude of x.
Quad LastPlace(Quad x);
