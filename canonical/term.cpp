#include "canonical/term.hpp"

#include "report/report.hpp"
#include "report/run_guard.hpp"

OneBased<Term, MOMENTUM_SERIES_CAPACITY> MomentumSeries;
OneBased<Term, ANGLE_SERIES_CAPACITY> AngleSeries;

namespace {

// Alike terms differ at most in the coefficient, auxExp and the multipliers of h and t: the
// fields that a listed term never shows.
bool Alike(const Term& a, const Term& b) {
  if (a.kind != b.kind) return false;
  for (std::size_t i = 1; i <= 3; ++i)
    if (a.momentExp[i] != b.momentExp[i]) return false;
  for (std::size_t i = 1; i <= 3; ++i)
    if (a.factorExp[i] != b.factorExp[i]) return false;
  for (std::size_t i = 1; i <= 3; ++i)
    if (a.angleMult[i] != b.angleMult[i]) return false;
  return true;
}

// The store never grows past its array: a term that does not fit is a range fault of the run,
// reported at `position`, the call of the public operation.
template <std::size_t N>
void Append(OneBased<Term, N>& series, const Term& t, std::uint8_t& count, const void* position) {
  if (count >= N) RuntimeError(RANGE_ERROR, position);
  count = static_cast<std::uint8_t>(count + 1);
  series[count] = t;
}

template <std::size_t N>
void Merge(OneBased<Term, N>& series, const Term& t, std::uint8_t& count, const void* position) {
  for (std::size_t q = 1; q <= count && q <= N; ++q) {
    if (Alike(series[q], t)) {
      series[q].coef = series[q].coef + t.coef;
      return;
    }
  }
  Append(series, t, count, position);
}

// " * X^{k}" for a nonzero power.
void WritePower(std::string_view name, std::int8_t exponent) {
  if (exponent == 0) return;
  WriteStr(" * ", 0);
  WriteStr(name, 1);
  WriteStr("^{", 0);
  WriteInt(exponent, 1);
  WriteChar('}', 0);
}

}  // namespace

void MergeIntoMomentumSeries(Term t, std::uint8_t& count) {
  Merge(MomentumSeries, t, count, CALL_SITE);
}

void MergeIntoAngleSeries(Term t, std::uint8_t& count) { Merge(AngleSeries, t, count, CALL_SITE); }

void AppendToMomentumSeries(Term t, std::uint8_t& count) {
  Append(MomentumSeries, t, count, CALL_SITE);
}

void AppendToAngleSeries(Term t, std::uint8_t& count) { Append(AngleSeries, t, count, CALL_SITE); }

Term DiffTrig(Term t) {
  if (t.kind == 'C') {
    t.coef = -t.coef;
    t.kind = 'S';
  } else if (t.kind == 'S') {
    t.kind = 'C';
  }
  return t;
}

void PrintTerm(Term t) {
  WriteReal(t.coef, 12, 4);
  for (std::size_t i = 1; i <= 3; ++i) WritePower(VariableNames[i], t.momentExp[i]);
  for (std::size_t i = 1; i <= 3; ++i) WritePower(VariableNames[6 + i], t.factorExp[i]);
  if (t.kind == 'C') {
    WriteStr(" * ", 0);
    WriteStr("cos[", 0);
  } else if (t.kind == 'S') {
    WriteStr(" * ", 0);
    WriteStr("sin[", 0);
  }
  // Every multiplier opens with "+(", whatever its sign: "+(-1)*v".
  for (std::size_t i = 1; i <= 3; ++i) {
    if (t.angleMult[i] == 0) continue;
    WriteStr("+(", 0);
    WriteInt(t.angleMult[i], 1);
    WriteStr(")*", 0);
    WriteStr(VariableNames[9 + i], 1);
  }
  WriteChar(']', 0);
  WriteLine();
}
