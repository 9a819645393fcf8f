#include "canonical/canonical_section.hpp"

#include <string_view>

#include "canonical/angle_derivative.hpp"
#include "canonical/momentum_derivative.hpp"
#include "canonical/partials.hpp"
#include "report/report.hpp"
#include "report/run_guard.hpp"

Term SimpleTerm = ZeroTerm;

namespace {

// The heading before each of the six derivatives: the same text for all, tilde included.
constexpr std::string_view SIMPLE_TERM_HEADING = " one simple term is  (1/G^3)*e*sin^2i*sin(2u~+v)";

// " to X  there are  N terms": 25 columns, the count right-aligned in three. " terms" also
// for one term or none.
void ListHeader(std::string_view name, std::uint8_t count) {
  WriteStr(SIMPLE_TERM_HEADING, 0);
  WriteLine();
  WriteStr(" to ", 0);
  WriteStr(name, 1);
  WriteStr("  there are", 0);
  WriteInt(count, 3);
  WriteStr(" terms", 0);
  WriteLine();
}

}  // namespace

void InitSimpleTerm() {
  SimpleTerm = ZeroTerm;
  SimpleTerm.momentExp[slot::G] = -3;
  SimpleTerm.factorExp[slot::ECC] = 1;
  SimpleTerm.factorExp[slot::S] = 2;
  SimpleTerm.angleMult[slot::U] = 2;
  SimpleTerm.angleMult[slot::V] = 1;
  SimpleTerm.coef = Real{1};
  SimpleTerm.kind = 'S';
}

void ListMomentumDerivative(std::uint8_t index, std::uint8_t count) {
  // A count beyond the store would list terms that were never stored.
  if (count > MOMENTUM_SERIES_CAPACITY) RuntimeError(RANGE_ERROR, CALL_SITE);
  ListHeader(VariableNames[index], count);
  for (std::size_t i = 1; i <= count; ++i) PrintTerm(MomentumSeries[i]);
}

void ListAngleDerivative(std::uint8_t index, std::uint8_t count) {
  if (count > ANGLE_SERIES_CAPACITY) RuntimeError(RANGE_ERROR, CALL_SITE);
  ListHeader(VariableNames[index + 3u], count);
  for (std::size_t i = 1; i <= count; ++i) PrintTerm(AngleSeries[i]);
}

namespace {

// DifferentiateSimpleTerm: the derivatives by L, G, H, l, g, h with their listings.
void DifferentiateSimpleTerm() {
  // Each series is listed before the next derivative refills its store.
  std::uint8_t count = 0;
  for (std::uint8_t index = 1; index <= 3; ++index) {
    DiffByMomentum(index, SimpleTerm, count);
    ListMomentumDerivative(index, count);
  }
  count = 0;
  for (std::uint8_t index = 1; index <= 3; ++index) {
    DiffByAngle(index, SimpleTerm, count);
    ListAngleDerivative(index, count);
  }
}

}  // namespace

void CanonicalSection() {
  InitBasicPartials();
  InitAnomalyPartials();
  ListAnomalyPartials();
  InitSimpleTerm();
  DifferentiateSimpleTerm();
}
