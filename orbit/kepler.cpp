#include "orbit/kepler.hpp"

#include <cstdint>

#include "orbit/constants.hpp"
#include "orbit/recent.hpp"
#include "real/compact_real.hpp"
#include "trig/trig.hpp"

std::uint8_t SimpleIterCount = 0;
std::uint8_t NewtonIterCount = 0;

namespace {

// In CompactReal, as the conversions (real/compact_real.hpp): a few operations, some hundred
// times a run.
Real MeanMotionOf(Real a) {
  const CompactReal A = a;
  return ValueOf(Sqrt(MU / ((A * A) * A)) * RADS_TO_REV_PER_DAY);
}

}  // namespace

Real MeanMotion(Real a) {
#if SEMINAR_SOFTWARE_REAL
  // A section prints the mean motion of the axis that its propagation then asks for, and asks
  // again for the axis of the elements it converted (orbit/recent.hpp). Only a normal mean
  // motion is kept: each fault of the formula leaves a NaN, an infinity or a zero.
  thread_local RecentValues<1, Real> recent{};
  if (const Real* n = FindRecent(recent, {a})) return *n;
  const Real n = MeanMotionOf(a);
  if (IsNormalEncoding(n)) KeepRecent(recent, {a}, n);
  return n;
#else
  return MeanMotionOf(a);
#endif
}

namespace {

// The most updates one solve performs; the counters then read 242.
constexpr std::uint8_t KEPLER_MAX_UPDATES = 241;

template <typename Number>
[[gnu::always_inline]] inline bool SameIterate(Number x, Number y) {
  return x == y && SignBit(ValueOf(x)) == SignBit(ValueOf(y));
}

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
// gets the number of updates plus one, `observer` each value of E. In Number, as the updates.
template <typename Number, typename Update, typename Observer>
Real SolveKepler(Number e, Number M, Update update, std::uint8_t& counter, Observer observer) {
  Number E = M + e * Sin(ValueOf(M));
  observer.Record(ValueOf(E));
  Number E1 = E;
  Number twoBack = E;  // the iterate before E, once there is one
  Number delta = 1;
  std::uint8_t count = 0;
  while (delta > KEPLER_TOLERANCE && count < KEPLER_MAX_UPDATES) {
    E1 = update(E);
    observer.Record(ValueOf(E1));
    delta = Abs(E - E1);
    // Where the last place of E is not far below the tolerance (anomalies of thousands of
    // radians, as the propagation reaches), the iterates can settle into alternating
    // between two values. The update depends on E alone, so from then on they alternate
    // with this same delta until the cap: take the cap's iterate at once instead of
    // repeating the same two updates.
    if (count >= 1 && SameIterate(E1, twoBack) && delta > KEPLER_TOLERANCE) {
      const int updatesLeft = KEPLER_MAX_UPDATES - (count + 1);
      for (int k = 0; k < updatesLeft; ++k) observer.Record(ValueOf(k % 2 == 0 ? E : E1));
      if (updatesLeft % 2 == 1) E1 = E;
      count = KEPLER_MAX_UPDATES;
      break;
    }
    twoBack = E;
    E = E1;
    ++count;
  }
  counter = static_cast<std::uint8_t>(count + 1);
  return ValueOf(E1);
}

// The updates of the two solvers, in Real for the report's run and in CompactReal for the
// traced solves, which the page's module holds besides: the same operations either way.
// Forced inline into the solver's loop: a call would pass E and return the new iterate through
// memory, some 25,000 instructions of the software real's run.
template <typename Number>
struct SimpleUpdate {
  Number e;
  Number M;
  [[gnu::always_inline]] Number operator()(Number E) const { return M + e * Sin(ValueOf(E)); }
};

template <typename Number>
struct NewtonUpdate {
  Number e;
  Number M;
  [[gnu::always_inline]] Number operator()(Number E) const {
    Real sinE;
    Real cosE;
    SinCos(ValueOf(E), sinE, cosE);
    const Number f = (E - e * sinE) - M;
    const Number d = 1 - e * cosE;
    return E - f / d;
  }
};

// The traced solves share one frame, which takes either update: the module holds it once.
struct EitherUpdate {
  bool newton;
  CompactReal e;
  CompactReal M;
  CompactReal operator()(CompactReal E) const {
    return newton ? NewtonUpdate<CompactReal>{e, M}(E) : SimpleUpdate<CompactReal>{e, M}(E);
  }
};

Real SolveTraced(Real e, Real M, bool newton, std::uint8_t& counter, KeplerTrace& trace) {
  trace.count = 0;
  return SolveKepler(CompactReal{e}, CompactReal{M}, EitherUpdate{newton, e, M}, counter,
                     Recorder{trace});
}

}  // namespace

Real SolveKeplerSimple(Real e, Real M) {
  return SolveKepler(e, M, SimpleUpdate<Real>{e, M}, SimpleIterCount, NoTrace{});
}

Real SolveKeplerNewton(Real e, Real M) {
  return SolveKepler(e, M, NewtonUpdate<Real>{e, M}, NewtonIterCount, NoTrace{});
}

Real SolveKeplerSimple(Real e, Real M, KeplerTrace& trace) {
  return SolveTraced(e, M, false, SimpleIterCount, trace);
}

Real SolveKeplerNewton(Real e, Real M, KeplerTrace& trace) {
  return SolveTraced(e, M, true, NewtonIterCount, trace);
}
