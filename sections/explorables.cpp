#include "sections/explorables.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "orbit/constants.hpp"
#include "orbit/elements_to_state.hpp"
#include "orbit/kepler.hpp"
#include "real/compact_real.hpp"
#include "real/decimal.hpp"
#include "report/report.hpp"
#include "sections/element_line.hpp"
#include "sections/round_trip.hpp"
#include "trig/angles.hpp"
#include "trig/trig.hpp"

namespace {

// ---- Texts --------------------------------------------------------------------------------

// The integer that `text` writes, when it writes one from `least` to `most` (also with
// decimals, such as 249.0000).
bool WholeNumber(std::string_view text, std::int64_t least, std::int64_t most,
                 std::int64_t& value) {
  DecimalNumber number;
  return ScanDecimal(text, number) == DecimalScan::NUMBER && ScaledInteger(number, 0, value) &&
         value >= least && value <= most;
}

constexpr std::string_view TOO_MANY_DIGITS =
    "the program reads decimals of up to 100 significant digits";

// A line of the report in memory: BeginLine opens the report there, for the sections' writers
// to write one line; TakeLine closes it and gives the line without its line end, valid until
// the next BeginLine. (The longest line of the report has 76 characters.)
char Line[2 * REPORT_BUFFER_SIZE];

void BeginLine() { OpenReportInMemory(Line, sizeof Line); }

std::string_view TakeLine() {
  CloseReport();
  std::string_view text(Line, std::min(ReportLengthInMemory(), sizeof Line));
  if (text.ends_with("\r\n")) text.remove_suffix(2);
  return text;
}

// ---- Kepler's equation --------------------------------------------------------------------

// What a row's band takes, said where e does not fit it.
constexpr std::string_view BAND_CHOICES[] = {
    "rows 1 to 8 take e from 0 to 0.010 in steps of 0.001",
    "rows 9 to 16 take e from 0 to 0.10 in steps of 0.01",
    "rows 17 to 25 take e from 0 to 0.94 in steps of 0.01",
};
static_assert(std::size(BAND_CHOICES) == ECCENTRICITY_BANDS.size());

constexpr std::string_view E_NOT_A_NUMBER = "e must be a decimal number, such as 0.900";
constexpr std::string_view E_OUT_OF_RANGE = "e must lie between 0 and 0.99";
constexpr std::string_view E_FINE_STEPS = "up to 0.010, e goes in steps of 0.001";
constexpr std::string_view E_COARSE_STEPS = "above 0.010, e goes in steps of 0.01";

// The eccentricity of a row's band: k of its steps, or why e is none of them.
std::string_view ChooseInBand(const DecimalNumber& e, std::size_t band, int& multiple) {
  std::int64_t k = 0;
  if (!ScaledInteger(e, ECCENTRICITY_BANDS[band].decimals, k) || k < 0 ||
      k > ECCENTRICITY_BANDS[band].lastMultiple)
    return BAND_CHOICES[band];
  multiple = static_cast<int>(k);
  return "";
}

// Without a row: k thousandths up to 0.010, k hundredths above, up to 0.99.
std::string_view ChooseWithoutRow(const DecimalNumber& e, KeplerChoice& choice) {
  const EccentricityBand& fine = ECCENTRICITY_BANDS[0];
  const EccentricityBand& coarse = ECCENTRICITY_BANDS[2];
  std::int64_t k = 0;
  if (ScaledInteger(e, fine.decimals, k) && k >= 0 && k <= fine.lastMultiple) {
    choice.step = fine.step;
    choice.stepDecimals = fine.decimals;
    choice.multiple = static_cast<int>(k);
    return "";
  }
  if (ScaledInteger(e, coarse.decimals, k) && k >= 0 && k <= KEPLER_EXPLORABLE_LAST_MULTIPLE) {
    choice.step = coarse.step;
    choice.stepDecimals = coarse.decimals;
    choice.multiple = static_cast<int>(k);
    return "";
  }
  // Not a multiple of its step: say which, or that it lies outside the range.
  Real value = 0;
  if (!NearestReal(e, value)) return E_OUT_OF_RANGE;
  const CompactReal x = value;
  if (x < 0 || x > KEPLER_EXPLORABLE_LAST_MULTIPLE * CompactReal{coarse.step})
    return E_OUT_OF_RANGE;
  return x <= fine.lastMultiple * CompactReal{fine.step} ? E_FINE_STEPS : E_COARSE_STEPS;
}

}  // namespace

std::string_view ChooseKeplerCase(std::string_view eText, std::string_view degreesText,
                                  std::string_view rowText, KeplerChoice& choice) {
  choice.row = 0;
  std::int64_t whole = 0;
  if (!rowText.empty()) {
    if (!WholeNumber(rowText, 1, ECCENTRICITY_BANDS.back().lastRow, whole))
      return "the row must be a whole number from 1 to 25";
    choice.row = static_cast<int>(whole);
  }
  if (!WholeNumber(degreesText, 0, 359, whole))
    return "E must be a whole number of degrees from 0 to 359";
  choice.degrees = static_cast<int>(whole);

  DecimalNumber e;
  const DecimalScan scan = ScanDecimal(eText, e);
  if (scan == DecimalScan::TOO_MANY_DIGITS) return TOO_MANY_DIGITS;
  if (scan != DecimalScan::NUMBER) return E_NOT_A_NUMBER;
  if (choice.row == 0) return ChooseWithoutRow(e, choice);
  const auto band = static_cast<std::size_t>(&BandOfRow(choice.row) - ECCENTRICITY_BANDS.data());
  choice.step = ECCENTRICITY_BANDS[band].step;
  choice.stepDecimals = ECCENTRICITY_BANDS[band].decimals;
  return ChooseInBand(e, band, choice.multiple);
}

void ExploreKeplerCase(const KeplerChoice& choice, KeplerCaseSteps& steps) {
  // As the section draws them: the integers converted exactly, times the step and the degree.
  const CompactReal e = static_cast<CompactReal>(choice.multiple) * choice.step;
  const CompactReal Et = static_cast<CompactReal>(choice.degrees) * DEG_TO_RAD;
  TraceKeplerCase(ValueOf(e), ValueOf(Et), steps);
}

KeplerStep StepOf(const KeplerCaseSteps& steps, const KeplerTrace& trace, int k) {
  const CompactReal e = steps.row.e;
  const CompactReal E = trace.E[static_cast<std::size_t>(k)];
  const CompactReal before = trace.E[static_cast<std::size_t>(k == 1 ? 1 : k - 1)];
  KeplerStep step;
  step.degrees = ValueOf(RAD_TO_DEG * E);
  step.error = ValueOf((E - steps.row.Et) * RAD_TO_DEG);
  step.residual = ValueOf(steps.M - (E - e * Sin(ValueOf(E))));
  step.change = ValueOf(Abs(E - before));
  return step;
}

bool Converged(const KeplerCaseSteps& steps, const KeplerTrace& trace) {
  return CompactReal{StepOf(steps, trace, trace.count).change} <= KEPLER_TOLERANCE;
}

Real Contraction(const KeplerCaseSteps& steps) {
  Real sinE;
  Real cosE;
  // SinCos, which the conversions call too: Cos alone would add its own code to the module.
  SinCos(steps.row.Et, sinE, cosE);
  return ValueOf(Abs(steps.row.e * CompactReal{cosE}));
}

std::string_view KeplerRowLine(int row, const KeplerCase& result) {
  BeginLine();
  WriteKeplerRow(row, result);
  return TakeLine();
}

// ---- One orbit ----------------------------------------------------------------------------

namespace {

// The drawing's doubles, by one call each.
double AsDouble(Real x) { return ToDouble(CompactReal{x}); }

// The largest extended real below 2 sqrt(2)/3 = 0.94280904158206336586...: up to there the
// conversions find the true and eccentric anomalies by arctan(tan(v - E)) + E.
constexpr Real MAX_ECCENTRICITY = RealFromBits(0x3FFE, 0xF15BEEEFF7D330B0);
constexpr Real MIN_SEMI_MAJOR_AXIS = 1;          // km
constexpr Real MAX_SEMI_MAJOR_AXIS = 100000000;  // km
constexpr Real TURN = 360;
constexpr Real HALF_TURN = 180;

struct ElementText {
  std::string_view notANumber;
  std::string_view outOfRange;
};

constexpr ElementText ELEMENT_TEXTS[ORBIT_TEXT_COUNT] = {
    {"a must be a decimal number of km", "a must lie between 1 and 100000000 km"},
    {"e must be a decimal number", "e must lie between 0 and 0.9428090 (2 sqrt(2)/3)"},
    {"i must be a decimal number of degrees", "i must lie between 0 and 180 degrees"},
    {"Omega must be a decimal number of degrees", "Omega must lie between -360 and 360 degrees"},
    {"omega must be a decimal number of degrees", "omega must lie between -360 and 360 degrees"},
    {"M must be a decimal number of degrees", "M must lie between -360 and 360 degrees"},
};

bool Within(CompactReal x, CompactReal least, CompactReal most) { return x >= least && x <= most; }

}  // namespace

std::string_view ChooseOrbit(const std::array<std::string_view, ORBIT_TEXT_COUNT>& texts,
                             OrbitChoice& choice) {
  Real values[ORBIT_TEXT_COUNT];
  for (std::size_t j = 0; j < ORBIT_TEXT_COUNT; ++j) {
    DecimalNumber number;
    const DecimalScan scan = ScanDecimal(texts[j], number);
    if (scan == DecimalScan::TOO_MANY_DIGITS) return TOO_MANY_DIGITS;
    if (scan != DecimalScan::NUMBER) return ELEMENT_TEXTS[j].notANumber;
    // Beyond the largest extended real is beyond every range.
    if (!NearestReal(number, values[j])) return ELEMENT_TEXTS[j].outOfRange;
  }
  const CompactReal e = values[1];
  if (!Within(values[0], MIN_SEMI_MAJOR_AXIS, MAX_SEMI_MAJOR_AXIS))
    return ELEMENT_TEXTS[0].outOfRange;
  if (e < 0) return "e must be at least 0";
  if (e >= 1)
    return "e must be below 1: from 1 on the orbit is a parabola or a hyperbola, no ellipse";
  if (e > MAX_ECCENTRICITY)
    return "e must be at most 0.9428090 (2 sqrt(2)/3): above it the conversions find the true "
           "anomaly v as arctan(tan(v - E)) + E, which turns v by 180 degrees where v - E "
           "reaches 90 degrees, on either side of the perigee";
  if (!Within(values[2], 0, HALF_TURN)) return ELEMENT_TEXTS[2].outOfRange;
  for (std::size_t j = 3; j < ORBIT_TEXT_COUNT; ++j)
    if (!Within(values[j], -TURN, TURN)) return ELEMENT_TEXTS[j].outOfRange;
  choice.shape = Vec3{{values[0], values[1], values[2]}};
  choice.angles = Vec3{{values[3], values[4], values[5]}};
  return "";
}

void ExploreOrbit(const OrbitChoice& choice, OrbitRoundTrip& trip) {
  AnomaliesOfMean(choice.shape[2], choice.angles[3], trip.E, trip.v);
  trip.newtonCount = NewtonIterCount;
  RoundTripStates(choice.shape, choice.angles, trip.P1, trip.V1, trip.shapeBack, trip.anglesBack,
                  trip.P2, trip.V2);
  trip.undefined = "";
  trip.note = "";
  // StateToElements holds an orbit whose plane it finds to be the equator (an inclination
  // within about 2e-8 degrees of 0 or 180) at i = 0, where the node is undefined: its
  // elements then give NaN or another orbit.
  if (CompactReal{trip.shapeBack[3]} == 0) {
    trip.undefined =
        "the state's orbit lies in the equator, as far as 80 bits tell (its inclination comes "
        "back as 0): the ascending node is undefined, and with it the argument of perigee and "
        "the mean anomaly; the elements cannot be recovered from the state";
    return;
  }
  bool finite = true;
  for (std::size_t j = 1; j <= 3; ++j)
    finite = finite && IsFinite(trip.shapeBack[j]) && IsFinite(trip.anglesBack[j]) &&
             IsFinite(trip.P2[j]) && IsFinite(trip.V2[j]);
  if (!finite) {
    trip.undefined =
        "the state's orbit is a circle, as far as 80 bits tell (its Laplace vector is 0): the "
        "perigee is undefined, and the elements cannot be recovered from the state";
    return;
  }
  if (CompactReal{choice.shape[2]} == 0)
    trip.note =
        "e = 0: a circle has no perigee, so omega and M are each undefined; the recovered pair "
        "is one of many with the same sum, which gives the same state";
}

std::string_view OrbitLine(const OrbitChoice& choice, const OrbitRoundTrip& trip, int line) {
  BeginLine();
  if (line <= 3) {
    WriteElementLine("", SHAPE_LINES[line - 1], choice.shape[static_cast<std::size_t>(line)]);
  } else if (line <= 6) {
    WriteElementLine("", ANGLE_LINES[line - 4], choice.angles[static_cast<std::size_t>(line - 3)]);
  } else if (line == 7) {
    WriteMeanMotionLine(choice.shape[1]);
  } else if (line <= 10) {
    const auto j = static_cast<std::size_t>(line - 7);
    WritePositionLine(trip.P1[j], trip.P2[j]);
  } else {
    const auto j = static_cast<std::size_t>(line - 10);
    WriteVelocityLine(trip.V1[j], trip.V2[j]);
  }
  return TakeLine();
}

std::string_view RecoveredLine(const OrbitRoundTrip& trip, int line) {
  BeginLine();
  if (line <= 3)
    WriteElementLine("", SHAPE_LINES[line - 1], trip.shapeBack[static_cast<std::size_t>(line)]);
  else
    WriteElementLine("", ANGLE_LINES[line - 4],
                     trip.anglesBack[static_cast<std::size_t>(line - 3)]);
  return TakeLine();
}

void DrawOrbit(const OrbitChoice& choice, const OrbitRoundTrip& trip, OrbitDrawing& drawing) {
  // In doubles: the drawing needs no more, and the module's code stays small.
  const double a = AsDouble(choice.shape[1]);
  const double e = AsDouble(choice.shape[2]);
  // The orbit's plane from its state at the perigee (M = 0), where the position points to the
  // perigee and the velocity 90 degrees ahead of it.
  Vec3 perigeeAngles = choice.angles;
  perigeeAngles[3] = 0;
  Vec3 position;
  Vec3 velocity;
  ElementsToState(choice.shape, perigeeAngles, position, velocity);
  auto unit = [](const Vec3& v, DrawingPoint& direction) {
    for (std::size_t j = 0; j < 3; ++j) direction[j] = AsDouble(v[j + 1]);
    const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                    direction[2] * direction[2]);
    for (double& c : direction) c /= length;
  };
  unit(position, drawing.perigee);
  unit(velocity, drawing.ahead);
  drawing.centreX = -a * e;
  drawing.semiMinor = a * std::sqrt(1 - e * e);
  for (std::size_t n = 0; n < ORBIT_DRAWING_POINTS; ++n) {
    const Real angle = ValueOf(2 * CompactReal{PI} * static_cast<int>(n) / ORBIT_DRAWING_POINTS);
    Real sinE;
    Real cosE;
    SinCos(angle, sinE, cosE);
    const double x = a * AsDouble(cosE) + drawing.centreX;
    const double y = drawing.semiMinor * AsDouble(sinE);
    for (std::size_t j = 0; j < 3; ++j)
      drawing.ellipse[n][j] = x * drawing.perigee[j] + y * drawing.ahead[j];
  }
  Real sinE;
  Real cosE;
  SinCos(trip.E, sinE, cosE);
  Real sinV;
  Real cosV;
  SinCos(trip.v, sinV, cosV);
  const double radius = (1 - e * AsDouble(cosE)) * a;
  drawing.satelliteX = radius * AsDouble(cosV);
  drawing.satelliteY = radius * AsDouble(sinV);
  drawing.circleX = a * AsDouble(cosE) + drawing.centreX;
  drawing.circleY = a * AsDouble(sinE);
}
