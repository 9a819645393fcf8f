// The page's explorables, computed by the sections' own code from the texts that the page
// gives: a case of the second section step by step, and one orbit of the first there and back.
//
// Each Choose function reads its texts (decimals, read exactly by NearestReal) and returns ""
// or the message that says why they choose nothing. The lines are the report's own, written by
// the sections' writers into the report in memory (OpenReportInMemory: a report open before is
// dropped), each valid until the next line is written.
#pragma once

#include <array>
#include <string_view>

#include "orbit/kepler.hpp"
#include "orbit/vec3.hpp"
#include "real/real.hpp"
#include "sections/kepler_comparison.hpp"

// ---- Kepler's equation step by step --------------------------------------------------------

// A case as the second section builds it: e = multiple times step (the extended real nearest to
// 10^-stepDecimals, 0.001 or 0.01, as the row's band has it), the true root E in whole degrees,
// 0 to 359; row 1 to 25, or 0 where none was chosen.
struct KeplerChoice {
  int row;
  Real step;
  int stepDecimals;
  int multiple;
  int degrees;
};

// Beyond the report's bands the explorable takes e up to 0.99 in steps of 0.01, where Newton's
// method still converges (orbit/kepler.hpp).
inline constexpr int KEPLER_EXPLORABLE_LAST_MULTIPLE = 99;

// ChooseKeplerCase: the case of the texts of e, E (degrees) and the row, as the page's address
// gives them (an empty row text: none). Without a row, e up to 0.010 is k times 0.001 and above
// it k times 0.01, up to 0.99; with a row, its band fixes the step and the largest e.
std::string_view ChooseKeplerCase(std::string_view eText, std::string_view degreesText,
                                  std::string_view rowText, KeplerChoice& choice);

// ExploreKeplerCase: the chosen case solved as its row is, with the iterates of both solves.
void ExploreKeplerCase(const KeplerChoice& choice, KeplerCaseSteps& steps);

// One value of E in a solve (k from 1, the start, to the trace's count): E_k in degrees, its
// error E_k - E in degrees (the row's dE at the last), the residual M - (E_k - e sin E_k) of
// Kepler's equation in rad, and |E_k - E_(k-1)| in rad, the change that the stopping rule
// weighs (0 for the start, which has none).
struct KeplerStep {
  Real degrees;
  Real error;
  Real residual;
  Real change;
};

KeplerStep StepOf(const KeplerCaseSteps& steps, const KeplerTrace& trace, int k);

// Converged: whether the solve stopped at the tolerance (its last change at most
// KEPLER_TOLERANCE), not at the cap.
bool Converged(const KeplerCaseSteps& steps, const KeplerTrace& trace);

// Contraction: |e cos E| at the root E, the factor by which each update of simple iteration
// shrinks its error near the root: close to 1, the 241 updates end before the tolerance.
Real Contraction(const KeplerCaseSteps& steps);

// KeplerRowLine: the row of the report's table for the case, numbered `row`.
std::string_view KeplerRowLine(int row, const KeplerCase& result);

// ---- One orbit there and back -------------------------------------------------------------

// The elements in the order of the report's lines: a, e, i; Omega, omega, M.
struct OrbitChoice {
  Vec3 shape;
  Vec3 angles;
};

inline constexpr int ORBIT_TEXT_COUNT = 6;

// ChooseOrbit: the orbit of the texts of a (km), e, i, Omega, omega and M (degrees), each the
// extended real nearest to its decimal, within the domain of the conversions: 1 <= a <= 10^8
// km (there every element and every coordinate of the state stands within its field of the
// report's lines; only a difference can outgrow its field, near the equator, where the round
// trip loses up to kilometres), 0 <= e <= 2 sqrt(2)/3, 0 <= i <= 180, and the other angles
// within one turn either way.
std::string_view ChooseOrbit(const std::array<std::string_view, ORBIT_TEXT_COUNT>& texts,
                             OrbitChoice& choice);

// The road of the first section: the state P1, V1 of the elements, the elements recovered from
// it and their state P2, V2; and the eccentric and true anomalies E and v (rad) of M, as the
// conversion finds them, with Newton's count. `undefined` says why the recovered elements and
// P2, V2 are not to be shown ("" where they are); `note` what else to know of them.
struct OrbitRoundTrip {
  Vec3 P1;
  Vec3 V1;
  Vec3 shapeBack;
  Vec3 anglesBack;
  Vec3 P2;
  Vec3 V2;
  std::string_view undefined;
  std::string_view note;
  Real E;
  Real v;
  int newtonCount;
};

void ExploreOrbit(const OrbitChoice& choice, OrbitRoundTrip& trip);

// The report's lines of the orbit: 1 to 7 the elements and the mean motion, 8 to 13 the state
// beside second minus first (these only where the recovered elements are defined).
inline constexpr int ORBIT_ELEMENT_LINES = 7;
inline constexpr int ORBIT_LINES = 13;
std::string_view OrbitLine(const OrbitChoice& choice, const OrbitRoundTrip& trip, int line);

// RecoveredLine: line 1 to 6 of the recovered elements, as the report writes elements.
std::string_view RecoveredLine(const OrbitRoundTrip& trip, int line);

// What the page draws of the orbit (km), in doubles, for the drawing only: points of the
// ellipse evenly spaced in the eccentric anomaly, from the perigee, in the frame of the state;
// the unit vectors to the perigee and 90 degrees ahead of it in the orbit's plane; and in that
// plane, x to the perigee from the focus (the Earth's centre), the ellipse's centre (-a e, 0)
// and semi-minor axis, the satellite at the true anomaly and the point of the eccentric anomaly
// on the circle of radius a around the centre.
inline constexpr int ORBIT_DRAWING_POINTS = 144;

using DrawingPoint = std::array<double, 3>;

struct OrbitDrawing {
  std::array<DrawingPoint, ORBIT_DRAWING_POINTS> ellipse;
  DrawingPoint perigee;
  DrawingPoint ahead;
  double centreX;
  double semiMinor;
  double satelliteX;
  double satelliteY;
  double circleX;
  double circleY;
};

void DrawOrbit(const OrbitChoice& choice, const OrbitRoundTrip& trip, OrbitDrawing& drawing);
