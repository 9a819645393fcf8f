#include "orbit/kepler.hpp"

#include "orbit/constants.hpp"
#include "trig/trig.hpp"

std::uint8_t SimpleIterCount = 0;
std::uint8_t NewtonIterCount = 0;

Real MeanMotion(Real a) { return Sqrt(MU / ((a * a) * a)) * RADS_TO_REV_PER_DAY; }

namespace {

// The most updates one solve performs; the counters then read 242.
constexpr std::uint8_t KEPLER_MAX_UPDATES = 241;

bool SameIterate(Real x, Real y) { return x == y && SignBit(x) == SignBit(y); }

// The observers of a solve: the report's run has none, which the compiler leaves out; a
// Recorder writes every iterate into its trace.
struct NoTrace {
  void Record(Real /*E*/) {}
};

struct Recorder {
  KeplerTrace& trace;
  void Record(Real E) { trace.E[static_cast<std::size_t>(++trace.count)] = E; }
};

// The frame both solvers share: the start one fixed-point step from M, then `update` until it
// moves E by no more than KEPLER_TOLERANCE or has run KEPLER_MAX_UPDATES times; `counter`
// gets the number of updates plus one, `observer` each value of E.
template <typename Update, typename Observer>
Real SolveKepler(Real e, Real M, Update update, std::uint8_t& counter, Observer observer) {
  Real E = M + e * Sin(M);
  observer.Record(E);
  Real E1 = E;
  Real twoBack = E;  // the iterate before E, once there is one
  Real delta = 1;
  std::uint8_t count = 0;
  while (delta > KEPLER_TOLERANCE && count < KEPLER_MAX_UPDATES) {
    E1 = update(E);
    observer.Record(E1);
    delta = Abs(E - E1);
    // Where the last place of E is not far below the tolerance (anomalies of thousands of
    // radians, as the propagation reaches), the iterates can settle into alternating
    // between two values. The update depends on E alone, so from then on they alternate
    // with this same delta until the cap: take the cap's iterate at once instead of
    // repeating the same two updates.
    if (count >= 1 && SameIterate(E1, twoBack) && delta > KEPLER_TOLERANCE) {
      const int updatesLeft = KEPLER_MAX_UPDATES - (count + 1);
      for (int k = 0; k < updatesLeft; ++k) observer.Record(k % 2 == 0 ? E : E1);
      if (updatesLeft % 2 == 1) E1 = E;
      count = KEPLER_MAX_UPDATES;
      break;
    }
    twoBack = E;
    E = E1;
    ++count;
  }
  counter = static_cast<std::uint8_t>(count + 1);
  return E1;
}

// The updates of the two solvers.
struct SimpleUpdate {
  Real e;
  Real M;
  Real operator()(Real E) const { return M + e * Sin(E); }
};

struct NewtonUpdate {
  Real e;
  Real M;
  Real operator()(Real E) const {
    Real sinE;
    Real cosE;
    SinCos(E, sinE, cosE);
    const Real f = (E - e * sinE) - M;
    const Real d = 1 - e * cosE;
    return E - f / d;
  }
};

}  // namespace

Real SolveKeplerSimple(Real e, Real M) {
  return SolveKepler(e, M, SimpleUpdate{e, M}, SimpleIterCount, NoTrace{});
}

Real SolveKeplerNewton(Real e, Real M) {
  return SolveKepler(e, M, NewtonUpdate{e, M}, NewtonIterCount, NoTrace{});
}

Real SolveKeplerSimple(Real e, Real M, KeplerTrace& trace) {
  trace.count = 0;
  return SolveKepler(e, M, SimpleUpdate{e, M}, SimpleIterCount, Recorder{trace});
}

Real SolveKeplerNewton(Real e, Real M, KeplerTrace& trace) {
  trace.count = 0;
  return SolveKepler(e, M, NewtonUpdate{e, M}, NewtonIterCount, Recorder{trace});
}
