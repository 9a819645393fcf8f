// The explorables' exports: Kepler's equation step by step and one orbit there and back, from
// the texts of the page's inputs, by the sections' own code (sections/explorables.hpp), and the
// choices that the page offers. Numbers that the report prints stand as their texts; numbers
// for the drawing only (the plot of the errors, the orbit's figure) as JSON numbers of 18
// significant digits of the extended values, which the page reads as doubles.
#include <array>
#include <charconv>
#include <cstddef>
#include <string_view>

#include "orbit/constants.hpp"
#include "orbit/kepler.hpp"
#include "real/compact_real.hpp"
#include "real/decimal.hpp"
#include "report/report.hpp"
#include "sections/explorables.hpp"
#include "sections/kepler_comparison.hpp"
#include "wasm/exports.hpp"

namespace {

// The report's fixed-point text of x with `decimals` decimals, as a JSON string.
void Fixed(Json& json, Real x, int decimals) {
  static char text[FIXED_TEXT_CAPACITY];
  json.String({text, FixedPointText(x, decimals, text)});
}

void FixedMember(Json& json, std::string_view name, Real x, int decimals) {
  json.Key(name);
  Fixed(json, x, decimals);
}

// x for the drawing: its 18 significant digits, d.ddd...e+N without trailing zeros, or 0.
void Drawn(Json& json, Real x) {
  if (CompactReal{x} == 0 || !IsFinite(x)) {
    json.Number("0");
    return;
  }
  const Decimal18 d = RoundTo18Digits(x);
  char text[40];
  std::size_t length = 0;
  if (SignBit(x)) text[length++] = '-';
  char digits[18];
  Put18Digits(d.digits, digits);
  std::size_t last = 18;
  while (last > 1 && digits[last - 1] == '0') --last;
  text[length++] = digits[0];
  if (last > 1) {
    text[length++] = '.';
    for (std::size_t k = 1; k < last; ++k) text[length++] = digits[k];
  }
  text[length++] = 'e';
  const auto end = std::to_chars(text + length, text + sizeof text, d.exponent).ptr;
  json.Number({text, static_cast<std::size_t>(end - text)});
}

// A double for the drawing, exactly, through the extended real that holds it.
void Drawn(Json& json, double x) { Drawn(json, static_cast<Real>(x)); }

void DrawnPoint(Json& json, const DrawingPoint& point) {
  json.BeginArray();
  for (const double c : point) {
    json.Item();
    Drawn(json, c);
  }
  json.EndArray();
}

void DrawnPoint(Json& json, const Vec3& v) {
  json.BeginArray();
  for (std::size_t j = 1; j <= 3; ++j) {
    json.Item();
    Drawn(json, v[j]);
  }
  json.EndArray();
}

void DrawnPair(Json& json, std::string_view name, double x, double y) {
  json.Key(name);
  json.BeginArray();
  json.Item();
  Drawn(json, x);
  json.Item();
  Drawn(json, y);
  json.EndArray();
}

// ---- Kepler's equation --------------------------------------------------------------------

constexpr int ANGLE_DECIMALS = 16;  // the report's dE field

void Solve(Json& json, std::string_view name, const KeplerCaseSteps& steps,
           const KeplerTrace& trace, Real dE, bool simple) {
  json.Key(name);
  json.BeginObject();
  json.Key("count");
  json.Integer(trace.count);
  json.Key("stop");
  json.String(Converged(steps, trace) ? "tolerance" : "cap");
  FixedMember(json, "dE", dE, ANGLE_DECIMALS);
  if (simple) FixedMember(json, "contraction", Contraction(steps), ANGLE_DECIMALS);
  json.Key("steps");
  json.BeginArray();
  for (int k = 1; k <= trace.count; ++k) {
    const KeplerStep step = StepOf(steps, trace, k);
    json.Item();
    json.BeginObject();
    FixedMember(json, "E", step.degrees, ANGLE_DECIMALS);
    FixedMember(json, "dE", step.error, ANGLE_DECIMALS);
    FixedMember(json, "residual", step.residual, ANGLE_DECIMALS);
    if (k > 1) FixedMember(json, "change", step.change, ANGLE_DECIMALS);
    json.EndObject();
  }
  json.EndArray();
  // |E_k - E| in degrees, for the plot on a logarithmic axis.
  json.Key("plot");
  json.BeginArray();
  for (int k = 1; k <= trace.count; ++k) {
    json.Item();
    Drawn(json, Abs(StepOf(steps, trace, k).error));
  }
  json.EndArray();
  json.EndObject();
}

}  // namespace

// seminar_kepler: arguments e, E (whole degrees) and, optionally, the row of the report (1 to
// 25), as texts. The answer: the case's e and E as the row prints them, the step of e and its
// multiple, M (rad), the tolerance and the cap, the row's line where a row was given, and for
// "simple" and "newton" the count, "stop" ("tolerance" or "cap"), dE as the row prints it,
// each step's E (degrees), dE, residual (rad) and change from the step before (rad, from the
// second step on), and the plot's |dE|; for simple iteration also the contraction |e cos E|.
// Or {"error": why the texts choose no case}.
SEMINAR_EXPORT(seminar_kepler) std::size_t SeminarKepler(unsigned count) {
  if (count != 2 && count != 3)
    return Refuse("seminar_kepler takes two or three arguments: e, E and the row");
  KeplerChoice choice;
  const std::string_view message =
      ChooseKeplerCase(Argument(0), Argument(1), count == 3 ? Argument(2) : "", choice);
  if (!message.empty()) return Refuse(message);
  static KeplerCaseSteps steps;
  ExploreKeplerCase(choice, steps);

  Json& json = Answer();
  json.BeginObject();
  FixedMember(json, "e", steps.row.e, 3);
  FixedMember(json, "E", ValueOf(RAD_TO_DEG * CompactReal{steps.row.Et}), 4);
  FixedMember(json, "step", choice.step, choice.stepDecimals);
  json.Key("multiple");
  json.Integer(choice.multiple);
  FixedMember(json, "M", steps.M, ANGLE_DECIMALS);
  json.Key("tolerance");
  json.String("1e-15");
  json.Key("cap");
  json.Integer(KEPLER_MAX_COUNT);
  if (choice.row != 0) {
    json.Key("row");
    json.Integer(choice.row);
    json.Key("line");
    json.String(KeplerRowLine(choice.row, steps.row));
  }
  Solve(json, "simple", steps, steps.simple, steps.row.dEs, true);
  Solve(json, "newton", steps, steps.newton, steps.row.dEn, false);
  json.EndObject();
  return Finish();
}

// ---- One orbit ----------------------------------------------------------------------------

namespace {

constexpr Real METRES_PER_KM = 1000;
constexpr int STATE_DECIMALS = 9;  // the report's state fields

void State(Json& json, const OrbitRoundTrip& trip) {
  json.Key("state");
  json.BeginObject();
  json.Key("position");
  json.BeginArray();
  for (std::size_t j = 1; j <= 3; ++j) {
    json.Item();
    Fixed(json, trip.P1[j], STATE_DECIMALS);
  }
  json.EndArray();
  json.Key("velocity");
  json.BeginArray();
  for (std::size_t j = 1; j <= 3; ++j) {
    json.Item();
    Fixed(json, ValueOf(CompactReal{trip.V1[j]} * METRES_PER_KM), STATE_DECIMALS);
  }
  json.EndArray();
  json.EndObject();
}

void Drawing(Json& json, const OrbitChoice& choice, const OrbitRoundTrip& trip) {
  static OrbitDrawing drawing;
  DrawOrbit(choice, trip, drawing);
  json.Key("drawing");
  json.BeginObject();
  json.Key("earthRadius");
  Drawn(json, ToDouble(CompactReal{EARTH_RADIUS}));
  json.Key("ellipse");
  json.BeginArray();
  for (const DrawingPoint& point : drawing.ellipse) {
    json.Item();
    DrawnPoint(json, point);
  }
  json.EndArray();
  json.Key("satellite");
  DrawnPoint(json, trip.P1);
  json.Key("perigee");
  DrawnPoint(json, drawing.perigee);
  json.Key("ahead");
  DrawnPoint(json, drawing.ahead);
  json.Key("plane");
  json.BeginObject();
  json.Key("semiMajor");
  Drawn(json, ToDouble(CompactReal{choice.shape[1]}));
  json.Key("semiMinor");
  Drawn(json, drawing.semiMinor);
  DrawnPair(json, "centre", drawing.centreX, 0);
  DrawnPair(json, "satellite", drawing.satelliteX, drawing.satelliteY);
  DrawnPair(json, "circle", drawing.circleX, drawing.circleY);
  json.Key("M");
  Drawn(json, ToDouble(CompactReal{choice.angles[3]} * DEG_TO_RAD));
  json.Key("E");
  Drawn(json, ToDouble(CompactReal{trip.E}));
  json.Key("v");
  Drawn(json, ToDouble(CompactReal{trip.v}));
  json.EndObject();
  json.EndObject();
}

}  // namespace

// seminar_orbit: arguments a (km), e, i, Omega, omega and M (degrees), as texts. The answer:
// "lines", the report's lines of the orbit (13; 7 where the recovered elements are undefined),
// "state", the first state's coordinates as those lines print them (km, m/s), "anomalies", E
// and v (degrees, 16 decimals) and Newton's count, "recovered", the recovered elements' lines,
// or "undefined", why they are not; "note", where there is one; and "drawing", the orbit's
// figure in km (doubles for the drawing only). Or {"error": why the texts give no orbit}.
SEMINAR_EXPORT(seminar_orbit) std::size_t SeminarOrbit(unsigned count) {
  if (count != ORBIT_TEXT_COUNT)
    return Refuse("seminar_orbit takes six arguments: a, e, i, Omega, omega and M");
  std::array<std::string_view, ORBIT_TEXT_COUNT> texts;
  for (unsigned j = 0; j < ORBIT_TEXT_COUNT; ++j) texts[j] = Argument(j);
  OrbitChoice choice;
  const std::string_view message = ChooseOrbit(texts, choice);
  if (!message.empty()) return Refuse(message);
  OrbitRoundTrip trip;
  ExploreOrbit(choice, trip);

  Json& json = Answer();
  json.BeginObject();
  json.Key("lines");
  json.BeginArray();
  const int lines = trip.undefined.empty() ? ORBIT_LINES : ORBIT_ELEMENT_LINES;
  for (int line = 1; line <= lines; ++line) {
    json.Item();
    json.String(OrbitLine(choice, trip, line));
  }
  json.EndArray();
  State(json, trip);
  json.Key("anomalies");
  json.BeginObject();
  FixedMember(json, "E", ValueOf(CompactReal{trip.E} * RAD_TO_DEG), ANGLE_DECIMALS);
  FixedMember(json, "v", ValueOf(CompactReal{trip.v} * RAD_TO_DEG), ANGLE_DECIMALS);
  json.Key("newtonCount");
  json.Integer(trip.newtonCount);
  json.EndObject();
  if (trip.undefined.empty()) {
    json.Key("recovered");
    json.BeginArray();
    for (int line = 1; line <= 6; ++line) {
      json.Item();
      json.String(RecoveredLine(trip, line));
    }
    json.EndArray();
  } else {
    json.Key("undefined");
    json.String(trip.undefined);
  }
  if (!trip.note.empty()) {
    json.Key("note");
    json.String(trip.note);
  }
  Drawing(json, choice, trip);
  json.EndObject();
  return Finish();
}

// ---- The choices --------------------------------------------------------------------------

// seminar_explorables: no arguments. The answer: for "kepler", the report's bands (their rows,
// step and largest e), the largest e beyond them, E's range, the tolerance and the cap; for
// "orbit", the sample orbits' a, e and i as texts that give their extended reals, and the
// ranges of the elements.
SEMINAR_EXPORT(seminar_explorables) std::size_t SeminarExplorables(unsigned count) {
  if (count != 0) return Refuse("seminar_explorables takes no arguments");
  Json& json = Answer();
  json.BeginObject();
  json.Key("kepler");
  json.BeginObject();
  json.Key("bands");
  json.BeginArray();
  for (const EccentricityBand& band : ECCENTRICITY_BANDS) {
    json.Item();
    json.BeginObject();
    json.Key("rows");
    json.BeginArray();
    json.Item();
    json.Integer(band.firstRow);
    json.Item();
    json.Integer(band.lastRow);
    json.EndArray();
    FixedMember(json, "step", band.step, band.decimals);
    FixedMember(json, "last", ValueOf(band.lastMultiple * CompactReal{band.step}), band.decimals);
    json.EndObject();
  }
  json.EndArray();
  FixedMember(json, "last",
              ValueOf(KEPLER_EXPLORABLE_LAST_MULTIPLE * CompactReal{ECCENTRICITY_BANDS[2].step}),
              2);
  json.Key("E");
  json.BeginArray();
  json.Item();
  json.Integer(0);
  json.Item();
  json.Integer(359);
  json.EndArray();
  json.Key("tolerance");
  json.String("1e-15");
  json.Key("cap");
  json.Integer(KEPLER_MAX_COUNT);
  json.EndObject();

  json.Key("orbit");
  json.BeginObject();
  json.Key("samples");
  json.BeginArray();
  InitSampleOrbits();
  for (int k = 1; k <= SAMPLE_ORBIT_COUNT; ++k) {
    json.Item();
    json.BeginObject();
    FixedMember(json, "a", SampleOrbits.a[k], 6);
    FixedMember(json, "e", SampleOrbits.e[k], 6);
    FixedMember(json, "i", SampleOrbits.i[k], 6);
    json.EndObject();
  }
  json.EndArray();
  const struct {
    std::string_view name;
    std::string_view least;
    std::string_view most;
  } ranges[] = {{"a", "1", "100000000"},
                {"e", "0", "0.9428090"},
                {"i", "0", "180"},
                {"angles", "-360", "360"}};
  for (const auto& range : ranges) {
    json.Key(range.name);
    json.BeginArray();
    json.Item();
    json.String(range.least);
    json.Item();
    json.String(range.most);
    json.EndArray();
  }
  json.EndObject();
  json.EndObject();
  return Finish();
}
