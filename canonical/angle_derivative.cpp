#include "canonical/angle_derivative.hpp"

#include "canonical/chain_rule.hpp"
#include "canonical/partials.hpp"

namespace {

// AddMeanAnomalyChain: d is a term whose cosine or sine is already differentiated; adds its
// products with dv/dl (times m_u + m_v) and dE/dl (times m_E) to AngleSeries.
void AddMeanAnomalyChain(Term d, std::uint8_t& count) {
  AddAnomalyChain(d, DvDl.items, DEDl.items, MergeIntoAngleSeries, count);
}

// AddAngleDerivative: adds d term / d angle to AngleSeries[1..count] and updates count.
void AddAngleDerivative(std::uint8_t index, Term term, std::uint8_t& count) {
  Term d = DiffTrig(term);

  switch (index) {
    case BY_MEAN_ANOMALY:
      AddMeanAnomalyChain(d, count);
      return;
    case BY_PERIGEE:  // g occurs only in u
      d.coef = static_cast<Real>(d.angleMult[slot::U]) * d.coef;
      break;
    case BY_NODE:  // h occurs only as itself
      d.coef = static_cast<Real>(d.angleMult[slot::NODE]) * d.coef;
      break;
    default:
      return;
  }
  // A zero coefficient means the angle does not occur in the term.
  if (Abs(d.coef) > 0) AppendToAngleSeries(d, count);
}

}  // namespace

void DiffByAngle(std::uint8_t index, Term term, std::uint8_t& count) {
  count = 0;
  AddAngleDerivative(index, term, count);
}
