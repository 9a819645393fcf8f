// Test support: the numbers that a report prints, held against the physics they stand for.
// From the elements printed for an orbit, the quad-precision reference with the problem's
// constants in decimal gives the state and the mean motion that the report must print to its
// last digit. The difference columns, which no reference predicts, must stay within what
// sweeps over every drawable case showed.
//
//   Agreement agreement;
//   ExpectTwoBodyState(reading.roundTrip[0], "orbit 1", agreement);
#pragma once

#include <string>

#include "reader/report_reader.hpp"
#include "testing/quad_reference.hpp"

// The problem's gravitational parameter, 398600.448 km^3/s^2, and one degree, pi/180 rad.
inline constexpr Quad PROBLEM_MU = Quad{398600448} / 1000;
inline constexpr Quad PROBLEM_DEGREE = QUAD_PI / 180;

// ValueOf: the printed number, exactly as far as a quad holds it.
Quad ValueOf(const PrintedNumber& number);

// How close the printed numbers came to their references, over all checks.
struct Agreement {
  int numbers = 0;
  int nearBoundary = 0;  // printed one unit off, the reference within the margin of the midpoint
  int wrong = 0;         // farther off than that
};

// ExpectPrinted: `printed` must be `reference` rounded to the places it shows. The program
// computes in 80 bits and rounds twice (to 18 significant digits, then to the field), so where
// the reference lies within `margin` of the midpoint between two printed values either of them
// is right: |printed - reference| <= half a unit of the last printed place + margin.
void ExpectPrinted(const PrintedNumber& printed, Quad reference, Quad margin,
                   const std::string& what, Agreement& agreement);

// ExpectTwoBodyState: the position (km) and velocity (m/s) lines of an orbit of the first
// section show the two-body state of the elements printed above them.
void ExpectTwoBodyState(const RoundTripOrbit& orbit, const std::string& what, Agreement& agreement);

// ExpectMeanMotion: the printed mean motion is that of the printed semi-major axis.
void ExpectMeanMotion(const ElementLines& elements, const std::string& what, Agreement& agreement);

// ExpectDrawnSampleOrbit: the element lines of sample orbit k (1 to 6) as a numeric section
// prints them: the orbit's a, e and i, the next three draws of the run's generator, in whole
// degrees, as Omega, omega and M, and the mean motion of a.
void ExpectDrawnSampleOrbit(const ElementLines& elements, int k, const std::string& what,
                            Agreement& agreement);

// ExpectRoundTripDifferences: the difference columns of an orbit of the first section stay
// within the largest that any drawable case gives, with room.
void ExpectRoundTripDifferences(const RoundTripOrbit& orbit, const std::string& what);

// ExpectPropagationDeltas: every delta of a variant of the third section stays within the
// largest that any drawable case gives for its interval, with room.
void ExpectPropagationDeltas(const PropagationVariant& variant, const std::string& what);
