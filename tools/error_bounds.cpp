#include "tools/error_bounds.hpp"

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "testing/mpfr_reference.hpp"

namespace {

constexpr mpfr_prec_t PRECISION = 256;

// A closed interval of reals, its ends rounded outward.
class Interval {
 public:
  Interval() {
    mpfr_inits2(PRECISION, lo_, hi_, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_zero(lo_, 1);
    mpfr_set_zero(hi_, 1);
  }
  Interval(double lo, double hi) : Interval() {
    mpfr_set_d(lo_, lo, MPFR_RNDD);
    mpfr_set_d(hi_, hi, MPFR_RNDU);
  }
  explicit Interval(double x) : Interval(x, x) {}
  Interval(const Interval& other) : Interval() { *this = other; }
  Interval& operator=(const Interval& other) {
    if (this != &other) {
      mpfr_set(lo_, other.lo_, MPFR_RNDD);
      mpfr_set(hi_, other.hi_, MPFR_RNDU);
    }
    return *this;
  }
  ~Interval() { mpfr_clears(lo_, hi_, static_cast<mpfr_ptr>(nullptr)); }

  // 2^k.
  static Interval PowerOfTwo(long k) {
    Interval r;
    mpfr_set_ui_2exp(r.lo_, 1, k, MPFR_RNDD);
    mpfr_set_ui_2exp(r.hi_, 1, k, MPFR_RNDU);
    return r;
  }
  // 2^p / d.
  static Interval Ratio(long p, unsigned long d) {
    Interval r = PowerOfTwo(p);
    mpfr_div_ui(r.lo_, r.lo_, d, MPFR_RNDD);
    mpfr_div_ui(r.hi_, r.hi_, d, MPFR_RNDU);
    return r;
  }
  // floor(2^p / d), exactly (p <= 128).
  static Interval FloorOfRatio(long p, unsigned long d) {
    Interval r = Ratio(p, d);
    mpfr_floor(r.lo_, r.lo_);
    mpfr_floor(r.hi_, r.hi_);
    if (mpfr_cmp(r.lo_, r.hi_) != 0) throw std::runtime_error("floor not settled");
    return r;
  }
  // pi/2.
  static Interval HalfPi() {
    Interval r;
    mpfr_const_pi(r.lo_, MPFR_RNDD);
    mpfr_const_pi(r.hi_, MPFR_RNDU);
    return r.Scaled(-1);
  }
  // f over the interval, for f increasing (or decreasing) on it.
  Interval Map(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), bool increasing) const {
    Interval r;
    f(r.lo_, increasing ? lo_ : hi_, MPFR_RNDD);
    f(r.hi_, increasing ? hi_ : lo_, MPFR_RNDU);
    return r;
  }

  friend Interval operator+(const Interval& a, const Interval& b) {
    Interval r;
    mpfr_add(r.lo_, a.lo_, b.lo_, MPFR_RNDD);
    mpfr_add(r.hi_, a.hi_, b.hi_, MPFR_RNDU);
    return r;
  }
  friend Interval operator-(const Interval& a, const Interval& b) {
    Interval r;
    mpfr_sub(r.lo_, a.lo_, b.hi_, MPFR_RNDD);
    mpfr_sub(r.hi_, a.hi_, b.lo_, MPFR_RNDU);
    return r;
  }
  friend Interval operator*(const Interval& a, const Interval& b) {
    Interval r;
    mpfr_t p;
    mpfr_init2(p, PRECISION);
    bool first = true;
    for (mpfr_srcptr x : {a.lo_, a.hi_})
      for (mpfr_srcptr y : {b.lo_, b.hi_}) {
        mpfr_mul(p, x, y, MPFR_RNDD);
        if (first || mpfr_cmp(p, r.lo_) < 0) mpfr_set(r.lo_, p, MPFR_RNDD);
        mpfr_mul(p, x, y, MPFR_RNDU);
        if (first || mpfr_cmp(p, r.hi_) > 0) mpfr_set(r.hi_, p, MPFR_RNDU);
        first = false;
      }
    mpfr_clear(p);
    return r;
  }
  // a / b for b > 0.
  friend Interval operator/(const Interval& a, const Interval& b) {
    if (mpfr_sgn(b.lo_) <= 0) throw std::runtime_error("division by an interval reaching 0");
    Interval inverse;
    mpfr_ui_div(inverse.lo_, 1, b.hi_, MPFR_RNDD);
    mpfr_ui_div(inverse.hi_, 1, b.lo_, MPFR_RNDU);
    return a * inverse;
  }
  Interval Scaled(long k) const {
    Interval r;
    mpfr_mul_2si(r.lo_, lo_, k, MPFR_RNDD);
    mpfr_mul_2si(r.hi_, hi_, k, MPFR_RNDU);
    return r;
  }
  // The interval from the lower end of a to the upper end of b.
  static Interval Span(const Interval& a, const Interval& b) {
    Interval r;
    mpfr_set(r.lo_, a.lo_, MPFR_RNDD);
    mpfr_set(r.hi_, b.hi_, MPFR_RNDU);
    return r;
  }
  // The smallest interval holding both.
  static Interval Hull(const Interval& a, const Interval& b) {
    Interval r;
    mpfr_min(r.lo_, a.lo_, b.lo_, MPFR_RNDD);
    mpfr_max(r.hi_, a.hi_, b.hi_, MPFR_RNDU);
    return r;
  }
  Interval Lower() const { return Point(false); }
  // Whether every point lies below every point of `other`.
  bool Below(const Interval& other) const { return mpfr_cmp(hi_, other.lo_) < 0; }
  // x exactly.
  static Interval Of(mpfr_srcptr x) {
    Interval r;
    mpfr_set(r.lo_, x, MPFR_RNDD);
    mpfr_set(r.hi_, x, MPFR_RNDU);
    return r;
  }
  Interval Upper() const { return Point(true); }
  // The largest magnitude, as the point interval [m, m].
  Interval Magnitude() const {
    Interval r;
    mpfr_abs(r.hi_, lo_, MPFR_RNDU);
    mpfr_t h;
    mpfr_init2(h, PRECISION);
    mpfr_abs(h, hi_, MPFR_RNDU);
    mpfr_max(r.hi_, r.hi_, h, MPFR_RNDU);
    mpfr_clear(h);
    mpfr_set(r.lo_, r.hi_, MPFR_RNDD);
    return r;
  }
  double Lo() const { return mpfr_get_d(lo_, MPFR_RNDD); }
  double Hi() const { return mpfr_get_d(hi_, MPFR_RNDU); }
  // log2 of the upper end (> 0), rounded up; of the lower end, rounded down.
  double Log2Hi() const { return Log2(hi_, MPFR_RNDU); }
  double Log2Lo() const { return Log2(lo_, MPFR_RNDD); }

 private:
  Interval Point(bool upper) const {
    Interval r;
    mpfr_set(r.lo_, upper ? hi_ : lo_, MPFR_RNDD);
    mpfr_set(r.hi_, upper ? hi_ : lo_, MPFR_RNDU);
    return r;
  }
  static double Log2(mpfr_srcptr x, mpfr_rnd_t rounding) {
    if (mpfr_sgn(x) <= 0) throw std::runtime_error("log2 of a bound not above 0");
    mpfr_t l;
    mpfr_init2(l, PRECISION);
    mpfr_log2(l, x, rounding);
    const double value = mpfr_get_d(l, rounding);
    mpfr_clear(l);
    return value;
  }

  mpfr_t lo_;
  mpfr_t hi_;
};

Interval Exactly(double x) { return Interval(x); }
Interval Between(double lo, double hi) { return Interval(lo, hi); }

// The figures as they are computed.
class Figures {
 public:
  // An upper bound, written as a power of two (log2 rounded up) or as a number.
  void Upper(const char* name, const char* file, const Interval& bound, int decimals,
             bool power = true) {
    Add(name, file, power ? bound.Log2Hi() : bound.Hi(), power, true, decimals);
  }
  // A lower bound, written as a power of two (log2 rounded down) or as a number.
  void Lower(const char* name, const char* file, const Interval& bound, int decimals,
             bool power = true) {
    Add(name, file, power ? bound.Log2Lo() : bound.Lo(), power, false, decimals);
  }
  std::vector<Figure> Take() { return std::move(figures_); }

 private:
  void Add(const char* name, const char* file, double value, bool power, bool upper, int decimals) {
    Figure f{name, file, value, power, upper, decimals, ""};
    // Outward to the decimals written; a step further should the double's division by the
    // scale have come back inside.
    const double scale = std::pow(10.0, decimals);
    double rounded = (upper ? std::ceil(value * scale) : std::floor(value * scale)) / scale;
    if (upper ? rounded < value : rounded > value) rounded += (upper ? 1 : -1) / scale;
    char text[64];
    std::snprintf(text, sizeof text, "%s%.*f", power ? "2^" : "", decimals, rounded);
    f.written = text;
    figures_.push_back(f);
  }
  std::vector<Figure> figures_;
};

constexpr const char* KERNELS = "trig/kernels.hpp";
constexpr const char* REDUCTION_HPP = "trig/reduction.hpp";
constexpr const char* REDUCTION_CPP = "trig/reduction.cpp";
constexpr const char* MAGNITUDE = "trig/magnitude.hpp";
constexpr const char* ACCURATE = "trig/ladder.hpp";
constexpr const char* LONG_CONSTANTS = "trig/long_constants.cpp";

// A quantity of the fast series in integer units: the range of its exact value and the
// interval of its computed value's error (computed less exact).
struct Term {
  Interval value;
  Interval error;
};

// A coefficient 2^p/d, stored truncated.
Term Coefficient(long p, unsigned long d) {
  const Interval exact = Interval::Ratio(p, d);
  return {exact, Interval::FloorOfRatio(p, d) - exact};
}

// MultiplyHighLimb: a b 2^-64 truncated; the errors of a and b count by the other's size.
Term Product(const Term& a, const Term& b) {
  return {(a.value * b.value).Scaled(-64),
          (a.value * b.error + b.value * a.error + a.error * b.error).Scaled(-64) + Between(-1, 0)};
}

Term Difference(const Term& a, const Term& b) { return {a.value - b.value, a.error - b.error}; }

// The errors of the fast series Qc, Qs, Qa (units of 2^-80) against the exact 1 - cos t,
// 1 - sin t / t, 1 - atan t / t, from w and its square.
struct SeriesErrors {
  Interval cosine;
  Interval sine;
  Interval arcTan;
};

SeriesErrors SeriesOf(const Term& w, const Interval& rests_cos, const Interval& rests_sin,
                      const Interval& rests_atan) {
  const Term w2 = Product(w, w);
  // The tail W2 (k1 - W (k2 - ...)) of a series.
  const auto tail = [&](std::vector<Term> k) {
    Term sum = k.back();
    for (std::size_t n = k.size() - 1; n > 0; --n) sum = Difference(k[n - 1], Product(w, sum));
    return Product(w2, sum);
  };
  const Term qc = Difference(w, tail({Coefficient(50, 24), Coefficient(35, 720)}));
  const Term qs = Difference(Product(w, Coefficient(64, 3)),
                             tail({Coefficient(50, 120), Coefficient(35, 5040)}));
  Term sum = Coefficient(20, 9);
  sum = Difference(Coefficient(35, 7), Product(w, sum));
  sum = Difference(Coefficient(50, 5), Product(w, sum));
  const Term qa = Product(w, Difference(Coefficient(65, 3), Product(w, sum)));
  // Exact = series + rest: the cosine's and the sine's rests in [-r, 0], the arctangent's in
  // [0, r].
  return {qc.error - rests_cos, qs.error - rests_sin, qa.error - rests_atan};
}

// The reciprocal factorials' error beyond a unit of the last limb (the table on six limbs,
// each from the one before by a truncating division, cut to the first rung's five): in units
// of the fifth.
Interval ReciprocalFactorialExcess(int count) {
  Interval e = Exactly(0);  // units of the tenth limb
  Interval worst = Exactly(0);
  for (int n = 2; n < count; ++n) {
    e = e / Exactly(n) + Exactly(1);
    worst = Interval::Hull(worst, e);
  }
  return worst.Upper().Scaled(-64);
}

}  // namespace

double Figure::Rounded() const { return std::stod(written.substr(power ? 2 : 0)); }

const Figure& ErrorBounds::Named(const std::string& name) const {
  for (const Figure& f : figures)
    if (f.name == name) return f;
  throw std::runtime_error("no figure named " + name);
}

ErrorBounds ComputeErrorBounds() {
  Figures out;
  ErrorBounds bounds;
  const Interval halfPi = Interval::HalfPi();
  const Interval quarterPi = halfPi.Scaled(-1);

  // ---- The closest approaches to the multiples of pi/2 (trig/reduction.hpp).
  double below20 = 0;
  double everywhere = 0;
  for (const ClosestApproach& a : ClosestApproaches(0, 16383)) {
    if (a.exponent <= 19) below20 = std::min(below20, a.lowerBound);
    everywhere = std::min(everywhere, a.lowerBound);
  }
  // The continued fraction's bound is computed in double: 1e-12 off at most.
  const Interval closestBelow20 = Exactly(std::exp2(below20 - 1e-12));
  const Interval closest = Exactly(std::exp2(everywhere - 1e-12));
  out.Lower("closest approach below 2^20", REDUCTION_HPP, closestBelow20, 2);
  out.Lower("closest approach", REDUCTION_HPP, closest, 2);

  // ---- The fast reduction below 2^20 (Cody and Waite; trig/reduction.hpp). x < 2^20, k the
  // nearest integer to x 2/pi or the other one next to it; k pi/2 from pi/2 within half a unit
  // of 2^-191, k times, and the ones' complement of a negative r adds one.
  const Interval kLargest = (Interval::PowerOfTwo(21) / (halfPi.Scaled(1))).Upper() + Exactly(1);
  const Interval codyWaiteUnits = kLargest.Scaled(-1);
  out.Upper("Cody-Waite error, units of 2^-191", REDUCTION_HPP, codyWaiteUnits, 1);
  const Interval codyWaite = (codyWaiteUnits + Exactly(1)).Scaled(-191) / closestBelow20.Lower() +
                             Interval::PowerOfTwo(-127);
  out.Upper("Cody-Waite reduction", REDUCTION_HPP, codyWaite, 2);

  // ---- Above 2^20 (Payne and Hanek; trig/reduction.cpp): the bits left out of the window
  // below 2^-190 (and the complement's 2^-256) against f >= closest 2/pi; the 128 bits of f
  // from its leading one, 2^-127; pi/2 in units of 2^-127 nearest; the product's 3 units of a
  // value of at least 2^126.
  const Interval fLeast = closest / halfPi;
  out.Lower("least fraction of x 2/pi", REDUCTION_CPP, fLeast, 2);
  const Interval window = (Interval::PowerOfTwo(-190) + Interval::PowerOfTwo(-256)) / fLeast;
  out.Upper("window's relative error", REDUCTION_CPP, window, 2);
  const Interval productUnits = Exactly(3) * Interval::PowerOfTwo(-126);
  out.Upper("the product's relative error", REDUCTION_CPP, productUnits, 1);
  const Interval halfPi127 = Interval::PowerOfTwo(-1) / halfPi.Scaled(127).Lower();
  const Interval payneHanek = window + productUnits + Interval::PowerOfTwo(-127) + halfPi127;
  out.Upper("Payne-Hanek reduction", REDUCTION_HPP, payneHanek, 2);
  const Interval reduction = Interval::Hull(codyWaite, payneHanek).Upper();

  // ---- The fast series (trig/kernels.hpp), for |t| <= 2^-8 (1 + 2^-42): z = t^2,
  // w = z 2^79. The rests of the series (the exact value less the series), in units of 2^-80.
  const Interval tLargest = Interval::PowerOfTwo(-8) * (Exactly(1) + Interval::PowerOfTwo(-42));
  const Interval z = tLargest * tLargest;
  const Interval z4 = z * z * z * z * Interval::PowerOfTwo(80);
  const Interval restCos = Interval::Span(Exactly(0) - z4 / Exactly(40320), Exactly(0));
  const Interval restSin = Interval::Span(Exactly(0) - z4 / Exactly(362880), Exactly(0));
  const Interval restAtan = Interval::Span(Exactly(0), z4 * z / Exactly(11));
  out.Upper("cosine series rest", KERNELS, restCos.Magnitude(), 3, false);
  out.Upper("sine series rest", KERNELS, restSin.Magnitude(), 3, false);
  out.Upper("arctangent series rest", KERNELS, restAtan, 3, false);
  const Interval wLargest = z.Scaled(79);
  // From the top 64 bits of a = t 2^128 <= A: top = a 2^-57 - f, 0 <= f < 1, and
  // top^2 2^-63 = w - 2 a f 2^-120 + f^2 2^-63, truncated.
  const Interval aLargest = tLargest.Scaled(128);
  const Term wTop{
      Interval::Span(Exactly(0), wLargest),
      Interval::Span(Exactly(0) - aLargest.Scaled(-119) - Exactly(1), Interval::PowerOfTwo(-63))};
  // From a square in units of 2^-128 below by less than 1 + 3 2^-16 (the square's three
  // units shifted by 16 bits or more, and the shift's truncation), shifted by 49.
  const Term wSquare{
      Interval::Span(Exactly(0), wLargest),
      Interval::Span(Exactly(0) - (Exactly(1) + Exactly(3).Scaled(-16)).Scaled(-49) - Exactly(1),
                     Exactly(0))};
  out.Upper("W below w from the top bits", KERNELS, wTop.error.Magnitude(), 2, false);
  out.Upper("W2 below from the top bits", KERNELS, Product(wTop, wTop).error.Magnitude(), 2, false);
  out.Upper("W below w from a square", KERNELS, wSquare.error.Magnitude(), 2, false);
  out.Upper("W2 below from a square", KERNELS, Product(wSquare, wSquare).error.Magnitude(), 2,
            false);
  const SeriesErrors top = SeriesOf(wTop, restCos, restSin, restAtan);
  const SeriesErrors square = SeriesOf(wSquare, restCos, restSin, restAtan);
  out.Lower("Qc from the top bits, below", KERNELS, top.cosine, 2, false);
  out.Upper("Qc from the top bits, above", KERNELS, top.cosine, 2, false);
  out.Lower("Qs from the top bits, below", KERNELS, top.sine, 2, false);
  out.Upper("Qs from the top bits, above", KERNELS, top.sine, 2, false);
  out.Lower("Qa from the top bits, below", KERNELS, top.arcTan, 2, false);
  out.Upper("Qa from the top bits, above", KERNELS, top.arcTan, 2, false);
  const Interval qcTop = top.cosine.Magnitude().Scaled(-80);
  const Interval qsTop = top.sine.Magnitude().Scaled(-80);
  const Interval qaTop = top.arcTan.Magnitude().Scaled(-80);
  out.Upper("Qc from the top bits", KERNELS, qcTop, 2);
  out.Upper("Qs from the top bits", KERNELS, qsTop, 2);
  out.Upper("Qa from the top bits", KERNELS, qaTop, 2);
  out.Upper("Qc from a square, units", KERNELS, square.cosine.Magnitude(), 2, false);
  out.Upper("Qs from a square, units", KERNELS, square.sine.Magnitude(), 2, false);
  out.Upper("Qa from a square, units", KERNELS, square.arcTan.Magnitude(), 2, false);
  const Interval qcSquare = square.cosine.Magnitude().Scaled(-80);
  const Interval qsSquare = square.sine.Magnitude().Scaled(-80);
  const Interval qaSquare = square.arcTan.Magnitude().Scaled(-80);
  out.Upper("Qc from a square", KERNELS, qcSquare, 2);
  out.Upper("Qs from a square", KERNELS, qsSquare, 2);
  out.Upper("Qa from a square", KERNELS, qaSquare, 2);

  // ---- The table path of the sine and cosine, a = j/128 + h, |h| <= 2^-8, units of 2^-128:
  // P within half a unit (times cos h <= 1), P Qc's truncation 1 + 2^-16, sin|h|'s product
  // from the top bits 2^40 + 1 (times Q <= 1), Q's half unit times sin|h| <= 2^-8, the
  // product Q sin|h| 3, the second term's ones' complement 1, and |h|'s ones' complement 1
  // (a unit of a, which moves sin a and cos a by a unit at most).
  const Interval tableUnits = Exactly(0.5) + Exactly(1) + Interval::PowerOfTwo(-16) +
                              Interval::PowerOfTwo(40) + Exactly(1) + Exactly(0.5 / 256) +
                              Exactly(3) + Exactly(1) + Exactly(1);
  out.Upper("table path units above 2^40", KERNELS, tableUnits - Interval::PowerOfTwo(40), 2,
            false);
  const Interval aLast = quarterPi + Interval::PowerOfTwo(-42);  // the largest reduced argument
  Interval sineScale = Exactly(0);                               // max of S / sin a
  Interval sineCross = Exactly(0);                               // max of C |h| / sin a
  Interval sineLeast = Exactly(1);                               // min of sin a
  Interval cosineScale = Exactly(0);                             // max of C / cos a
  Interval cosineCross = Exactly(0);                             // max of S |h| / cos a
  Interval cosineLeast = Exactly(1);                             // min of cos a
  for (int j = 1; j <= 101; ++j) {
    const Interval point = Exactly(j).Scaled(-7);
    const Interval S = point.Map(mpfr_sin, true);
    const Interval C = point.Map(mpfr_cos, false);
    // The sine's worst a is the least, j/128 - 2^-8; the cosine's the largest.
    const Interval aLeast = point - Interval::PowerOfTwo(-8);
    Interval aMost = point + Interval::PowerOfTwo(-8);
    if (aMost.Hi() > aLast.Hi()) aMost = aLast;
    const Interval sinA = aLeast.Map(mpfr_sin, true).Lower();
    const Interval cosA = aMost.Map(mpfr_cos, false).Lower();
    sineScale = Interval::Hull(sineScale, (S / sinA).Upper());
    sineCross = Interval::Hull(sineCross, (C.Scaled(-8) / sinA).Upper());
    sineLeast = Interval::Hull(sineLeast, sinA);
    cosineScale = Interval::Hull(cosineScale, (C / cosA).Upper());
    cosineCross = Interval::Hull(cosineCross, (S.Scaled(-8) / cosA).Upper());
    cosineLeast = Interval::Hull(cosineLeast, cosA);
  }
  sineLeast = sineLeast.Lower();
  cosineLeast = cosineLeast.Lower();
  out.Upper("S over sin a", KERNELS, sineScale.Upper(), 3, false);
  out.Upper("C |h| over sin a", KERNELS, sineCross.Upper(), 3, false);
  out.Lower("least sine of the table path", KERNELS, sineLeast, 4);
  out.Upper("C over cos a", KERNELS, cosineScale.Upper(), 3, false);
  out.Upper("S |h| over cos a", KERNELS, cosineCross.Upper(), 1);
  out.Lower("least cosine of a reduced argument", KERNELS, cosineLeast, 2);
  const Interval sineTable1 = sineScale.Upper() * qcTop;
  const Interval sineTable2 = sineCross.Upper() * qsTop;
  const Interval sineTable3 = tableUnits.Scaled(-128) / sineLeast;
  out.Upper("sine table path, P Qc", KERNELS, sineTable1, 2);
  out.Upper("sine table path, Q |h| Qs", KERNELS, sineTable2, 2);
  out.Upper("sine table path, units", KERNELS, sineTable3, 1);
  const Interval sineTable = sineTable1 + sineTable2 + sineTable3;
  out.Upper("sine table path", KERNELS, sineTable, 2);
  // The cosine takes C Qc from C's high limb alone: its low limb times Qc < 2^63 leaves out
  // less than 2^64 2^63 2^-80 = 2^47 units.
  const Interval lowLimbUnits = Interval::PowerOfTwo(47);
  out.Upper("the cosine's low limb", KERNELS, lowLimbUnits.Scaled(-128), 0);
  const Interval cosineTable = cosineScale.Upper() * qcTop + cosineCross.Upper() * qsTop +
                               (tableUnits + lowLimbUnits).Scaled(-128) / cosineLeast;
  out.Upper("cosine table path", KERNELS, cosineTable, 2);
  // Below 2^-8: sin a = a (1 - Qs) from a square, the product's 1 + 2^-16 units of a value of
  // at least 2^127 (1 - 2^-17); cos a = 1 - Qc, less by the ones' complement's 2^-128, against
  // cos a >= cos 2^-8.
  const Interval productOfSmall =
      (Exactly(1) + Interval::PowerOfTwo(-16)).Scaled(-127) / (Exactly(1) - Exactly(1).Scaled(-17));
  out.Upper("the small argument's product", KERNELS, productOfSmall, 1);
  const Interval sineSmall = qsSquare + productOfSmall;
  const Interval cos2m8 = Interval::PowerOfTwo(-8).Map(mpfr_cos, false).Lower();
  const Interval cosineSmall = (qcSquare + Interval::PowerOfTwo(-128)) / cos2m8;
  // The reduced argument's error (and A's truncation, 2^-128 of a >= 2^-8) moves sin a and
  // cos a by at most as much, relatively: a cot a <= 1 and a tan a <= 1 up to pi/4 + 2^-42.
  const Interval moved = reduction + Interval::PowerOfTwo(-120);
  out.Upper("the reduced argument's error", KERNELS, moved, 1);
  const Interval sineKernel = Interval::Hull(sineTable, sineSmall).Upper() + moved;
  const Interval cosineKernel = Interval::Hull(cosineTable, cosineSmall).Upper() + moved;
  out.Upper("sine kernel", KERNELS, sineKernel, 2);
  out.Upper("cosine kernel", KERNELS, cosineKernel, 2);

  // ---- The direct path of the sine and cosine: x = j/128 + h exactly, P cos h and Q sin|h| as
  // on the table path (the exact subtraction within the table path's units). With P, Q <= 1
  // and |h| <= 2^-8 the value's absolute error, and so the least exact value behind a computed
  // one of at least 2^-8; S <= |v| + |h| and C |h| <= |h| over that least value.
  const Interval directAbsolute =
      (qcTop + Interval::PowerOfTwo(-8) * qsTop + tableUnits.Scaled(-128)).Upper();
  out.Upper("direct path's absolute error", KERNELS, directAbsolute, 2);
  out.Upper("direct path's least value below 2^-8", KERNELS, directAbsolute.Scaled(8), 2);
  const Interval directLeast = (Interval::PowerOfTwo(-8) - directAbsolute).Lower();
  const Interval directScale = (Exactly(1) + Interval::PowerOfTwo(-8) / directLeast).Upper();
  const Interval directCross = (Interval::PowerOfTwo(-8) / directLeast).Upper();
  out.Upper("S over |v| on the direct path", KERNELS, directScale, 3, false);
  out.Upper("C |h| over |v| on the direct path", KERNELS, directCross, 3, false);
  const Interval directUnits = tableUnits.Scaled(-128) / directLeast;
  out.Upper("direct path, units", KERNELS, directUnits, 1);
  const Interval directKernel = (directScale * qcTop + directCross * qsTop + directUnits).Upper();
  out.Upper("direct kernel", KERNELS, directKernel, 2);

  // ---- The quotient of the arctangent: y = 2^189/dn (1 + e) from dn's top 53 bits
  // (truncated, a relative 2^-52 at most), the division in double (2^-53) and y's
  // truncation to an integer in (2^61, 2^62] (2^-61).
  const Interval eLargest =
      (Exactly(1) + Interval::PowerOfTwo(-53)) / (Exactly(1) - Interval::PowerOfTwo(-52)) -
      Exactly(1) + Interval::PowerOfTwo(-61);
  out.Upper("the reciprocal's relative error", KERNELS, eLargest, 1);
  const Interval uLargest = Interval::PowerOfTwo(-8) + Interval::PowerOfTwo(-51);
  const Interval H = uLargest.Scaled(128);
  out.Upper("the numerator", KERNELS, H, 4);
  out.Upper("the residual", KERNELS, H * eLargest, 1);
  // q1 + q2 - H = -H e^2 + theta e + rho y 2^-61 - tau: rho < 3 (the product's truncation),
  // y 2^-61 <= 2, tau < 2^7 + 1 (the shift by 6 and the last one).
  const Interval quotientUnits = H * eLargest * eLargest + Exactly(129) + eLargest;
  const Interval quotientAbove = Exactly(6) * (Exactly(1) + eLargest) + eLargest;
  out.Upper("quotient error", KERNELS, Interval::Hull(quotientUnits, quotientAbove).Upper(), 2);
  const Interval uError = Interval::Hull(quotientUnits, quotientAbove).Upper().Scaled(-128);
  out.Upper("quotient error, relative to 1", KERNELS, uError, 2);

  // ---- The arctangent, units of 2^-127: T within 0.75 units below 1 (the table's half unit
  // of 2^-128 and the halving), 1.25 from 1 on (and pi/2's half unit); atan U = U (1 - Qa)
  // from U's top bits (2^40 + 1 units of 2^-128), U's own error (the quotient's, and the ones'
  // complement of a negative numerator below 1, 2^-127), the halving's unit.
  const Interval commonUnits = (Interval::PowerOfTwo(40) + Exactly(1)).Scaled(-128) + uError +
                               Interval::PowerOfTwo(-127) + Interval::PowerOfTwo(-127);
  const Interval belowOne = commonUnits + Exactly(0.75).Scaled(-127);
  const Interval fromOne = commonUnits + Exactly(1.25).Scaled(-127);
  out.Upper("arctangent's absolute error but U Qa", KERNELS, Interval::Hull(belowOne, fromOne), 2);
  const Interval atan2m8 = Interval::PowerOfTwo(-8).Map(mpfr_atan, true).Lower();
  out.Lower("atan 2^-8 over U", KERNELS, atan2m8 / uLargest, 5, false);
  const Interval arcTanBelowOne = (uLargest * qaTop + belowOne) / atan2m8;
  const Interval arcTanFromOne = (uLargest * qaTop + fromOne) / quarterPi.Lower();
  out.Upper("arctangent below 1", KERNELS, arcTanBelowOne, 2);
  out.Upper("arctangent from 1 on", KERNELS, arcTanFromOne, 1);
  const Interval arcTanSmall = qaSquare + productOfSmall;
  const Interval arcTanKernel =
      Interval::Hull(Interval::Hull(arcTanBelowOne, arcTanFromOne), arcTanSmall).Upper();
  out.Upper("arctangent kernel", KERNELS, arcTanKernel, 2);

  // ---- The fast values' bound: every kernel's relative error times the largest exact
  // value, 2^128 + FAST_ERROR units.
  const Interval fastRelative =
      Interval::Hull(Interval::Hull(Interval::Hull(sineKernel, cosineKernel), arcTanKernel),
                     directKernel)
          .Upper();
  const Interval fastUnits = fastRelative * (Interval::PowerOfTwo(128) + Interval::PowerOfTwo(52));
  out.Upper("fast error, units", KERNELS, fastUnits, 2);

  // ---- The shortcuts of trig/magnitude.hpp: x^2/3 for x < 2^-32; pi/2 below its nearest
  // extended real, in units of the last place (2^-63).
  out.Upper("tiny argument's term", MAGNITUDE, Interval::PowerOfTwo(-64) / Exactly(3), 1);
  {
    const Interval scaled = halfPi.Scaled(63);
    mpfr_t nearest;
    mpfr_init2(nearest, PRECISION);
    mpfr_const_pi(nearest, MPFR_RNDN);
    mpfr_mul_2si(nearest, nearest, 62, MPFR_RNDN);
    mpfr_rint(nearest, nearest, MPFR_RNDN);
    const Interval gap = Interval::Of(nearest) - scaled;
    mpfr_clear(nearest);
    out.Upper("pi/2 below its nearest", MAGNITUDE, gap, 3, false);
  }

  // ---- The accurate path (trig/ladder.hpp). The reduced argument r = f pi/2: f within a unit and
  // the window's 2^(66 - 64 L) = 2^-62 units, pi/2 within a unit, the product's unit; f <= 1/2.
  const Interval fError = Exactly(1) + Interval::PowerOfTwo(-62);
  const Interval reducedError = fError * halfPi + Exactly(0.5) + Exactly(1);
  out.Upper("accurate reduction, units", REDUCTION_CPP, reducedError, 2, false);
  const Interval rLargest = quarterPi + Interval::PowerOfTwo(-60);
  const Interval zLargest = rLargest * rLargest;
  out.Upper("largest square of a reduced argument", ACCURATE, zLargest, 3, false);
  out.Upper("twice the largest reduced argument", ACCURATE, rLargest.Scaled(1), 2, false);
  // The arctangent's |Q| < tan(|atan a - Y0|), Y0 within the arctangent kernel's relative
  // bound of atan a <= pi/2; the residual starts below |Q| d with d <= sqrt(2) (1 + |Q|).
  const Interval qLargest = (arcTanKernel * halfPi).Map(mpfr_tan, true).Upper();
  out.Upper("the arctangent's remaining quotient", ACCURATE, qLargest, 1);
  // Each division: the residual and the denominator truncated to 64 bits (toward zero, a
  // relative 2^-63 each, in opposite directions at worst), the quotient rounded (2^-64).
  const Interval eta =
      (Exactly(1) + Interval::PowerOfTwo(-64)) / (Exactly(1) - Interval::PowerOfTwo(-63)) -
      Exactly(1);
  out.Upper("a division's relative error", ACCURATE, eta, 2);

  // ---- The run-time rungs' constants (trig/long_constants.cpp). Machin's sums: each term
  // within 1 + e units, e = x^2/(x^2 - 1); the code subtracts E = 3 n + 6 guard units for n
  // terms, which must hold (1 + e5) n5 + e5 + (1 + e239) n239 + e239.
  const Interval e5 = Exactly(25) / Exactly(24);
  const Interval e239 = Exactly(57121) / Exactly(57120);
  out.Upper("Machin's term for 1/5", LONG_CONSTANTS, Exactly(1) + e5, 2, false);
  out.Upper("Machin's term for 1/239", LONG_CONSTANTS, Exactly(1) + e239, 2, false);
  if (!(Exactly(1) + e5).Below(Exactly(3)) || !(Exactly(1) + e239).Below(Exactly(3)) ||
      !(e5 + e239).Below(Exactly(6)))
    throw std::runtime_error("Machin's subtracted bound is too small");
  // The terms: those with c x^-(2k+1) of at least a unit on W = limbs + 3 limbs, c = 8 and 2:
  // n < 64 (W - 1) (1/(2 log2 5) + 1/(2 log2 239)) + 2; below 2^31 limbs 2 E = 6 n + 12 guard
  // units, 2^-192 of a unit each.
  const Interval log5 = Exactly(5).Map(mpfr_log2, true);
  const Interval log239 = Exactly(239).Map(mpfr_log2, true);
  const Interval termsPerLimb =
      Exactly(64) / (Exactly(2) * log5) + Exactly(64) / (Exactly(2) * log239);
  out.Upper("Machin's terms per limb", LONG_CONSTANTS, termsPerLimb, 2, false);
  const Interval mostLimbs = Interval::PowerOfTwo(31) + Exactly(2);
  const Interval twiceE = Exactly(6) * (termsPerLimb * mostLimbs + Exactly(2)) + Exactly(12);
  const Interval halfPiBeyondUnit = twiceE.Scaled(-192);
  out.Upper("run-time pi/2 beyond a unit below", LONG_CONSTANTS, halfPiBeyondUnit, 0);
  out.Upper("run-time pi/2 beyond a unit below, in the reduction", REDUCTION_CPP, halfPiBeyondUnit,
            0);
  out.Upper("run-time pi/2 beyond a unit below, in the arctangent", ACCURATE, halfPiBeyondUnit, 0);
  // Newton's iteration: eps' = eps^2 - d theta, |theta| < (y + 1) u with y < 2/pi (1 + 2^-60),
  // d <= pi/2; the bound 2^-c + B u squared adds below 0.01 u while 2^-c < 2^-10.
  const Interval yLargest = (Exactly(1) / halfPi) * (Exactly(1) + Interval::PowerOfTwo(-60));
  const Interval newtonNoise = (yLargest + Exactly(1)) * halfPi;
  out.Upper("Newton's step, units", LONG_CONSTANTS, newtonNoise, 2, false);
  const Interval newtonBound = newtonNoise + Exactly(0.01);
  out.Upper("Newton's bound, units", LONG_CONSTANTS, newtonBound, 2, false);
  const Interval dLeast = halfPi - Interval::PowerOfTwo(-60);
  const Interval ofReciprocal = (newtonBound + Interval::PowerOfTwo(-64)) / dLeast;
  out.Upper("Newton's reciprocal of d, units", LONG_CONSTANTS, ofReciprocal, 2, false);
  const Interval fromD = (Exactly(1) + halfPiBeyondUnit) / (dLeast * halfPi);
  out.Upper("1/d above 2/pi, units", LONG_CONSTANTS, fromD, 2, false);
  const Interval twoOverPiUnits = ofReciprocal + fromD;
  out.Upper("run-time 2/pi, units", LONG_CONSTANTS, twoOverPiUnits, 2, false);
  out.Upper("run-time 2/pi in the reduction, units", REDUCTION_CPP, twoOverPiUnits, 2, false);
  // The reduction on a run-time rung: 2/pi within those units of 2^(-64 (N + 257)), times
  // x < 2^16384, in units of f, 2^(-64 (N - 1)).
  const Interval windowOfLong = (twoOverPiUnits * Interval::PowerOfTwo(16384 - 64 * 258));
  out.Upper("run-time 2/pi's share of f", REDUCTION_CPP, windowOfLong, 1);
  const Interval longReducedError =
      (fError + windowOfLong) * halfPi + (Exactly(1) + halfPiBeyondUnit).Scaled(-1) + Exactly(1);
  out.Upper("run-time reduction, units", REDUCTION_CPP, longReducedError, 2, false);

  // The first rung of 5 limbs, then the run-time rung's first precisions.
  const int precisions[] = {5, 9, 17, 33, 65, 129, 257};
  for (int N : precisions) {
    const bool runTime = N > 5;
    const Interval unit = Interval::PowerOfTwo(-64L * (N - 1));
    // Horner steps: the fewest K whose first dropped terms, r^(2K+2)/(2K+2)! of the cosine
    // and r^(2K+2)/(2K+3)! of sin r / r, stay below a quarter unit for r <= pi/4 + 2^-60.
    int K = 1;
    for (;; ++K) {
      Interval cosTerm = Exactly(1);
      for (int n = 1; n <= 2 * K + 2; ++n) cosTerm = cosTerm * rLargest / Exactly(n);
      const Interval sinTerm = cosTerm / Exactly(2 * K + 3);
      if (cosTerm.Below(unit.Scaled(-2)) && sinTerm.Below(unit.Scaled(-2))) break;
    }
    bounds.hornerSteps[N] = K;
    // The sums' errors at the z computed: on the first rung each step adds the coefficient's
    // error (a unit and the reciprocal factorials' excess beyond it, over the table's 2 K + 2
    // entries) and MultiplyShort's N units to the error before it times z; on the run-time
    // rung each adds 1/d_k + 1 to the error before it times z/d_k, d_k >= 2 (cosine) or 6
    // (sin r / r).
    Interval sumCos;
    Interval sumSin;
    if (!runTime) {
      const Interval factorialExcess = ReciprocalFactorialExcess(2 * K + 2);
      out.Upper("reciprocal factorials beyond a unit", ACCURATE, factorialExcess, 0);
      sumCos = sumSin = (Exactly(N) + Exactly(1) + factorialExcess) / (Exactly(1) - zLargest);
    } else {
      sumCos = (Exactly(0.5) + Exactly(1)) / (Exactly(1) - zLargest / Exactly(2));
      sumSin = (Interval::Ratio(0, 6) + Exactly(1)) / (Exactly(1) - zLargest / Exactly(6));
    }
    sumCos = sumCos.Upper();
    sumSin = sumSin.Upper();
    // For r within rError units: z within 1 + 2 r rError, moving the sums by 1/2 and 1/6 of
    // that; the rests a quarter unit; the sine r S adds its product's unit and S rError.
    const auto sinCos = [&](const Interval& rError, Interval& sine, Interval& cosine) {
      const Interval zError = Exactly(1) + rLargest.Scaled(1) * rError;
      cosine = sumCos + Exactly(0.25) + zError.Scaled(-1);
      sine = Exactly(1) + rLargest * (sumSin + Exactly(0.25) + zError / Exactly(6)) + rError;
      // (S <= 1 times r's error.)
    };
    Interval sine;
    Interval cosine;
    sinCos(runTime ? longReducedError : reducedError, sine, cosine);
    const Interval sinCosBound = Interval::Hull(sine, cosine).Upper();
    bounds.sinCosUnits[N] = sinCosBound.Hi();
    const std::string n = std::to_string(N);
    if (!runTime) {
      out.Upper(("series sum per limb, " + n + " limbs").c_str(), ACCURATE, sumCos / Exactly(N + 1),
                2, false);
    } else if (N == 9) {
      out.Upper("series sum of the cosine on the run-time rung", ACCURATE, sumCos, 2, false);
      out.Upper("series sum of sin r / r on the run-time rung", ACCURATE, sumSin, 2, false);
    }
    out.Upper(("sine, " + n + " limbs").c_str(), ACCURATE, sine, 1, false);
    out.Upper(("cosine, " + n + " limbs").c_str(), ACCURATE, cosine, 1, false);
    // The arctangent's angles within a unit (pi/2 - Y0 from pi/2 truncated).
    Interval angleSine;
    Interval angleCosine;
    sinCos(runTime ? Exactly(1) + halfPiBeyondUnit : Exactly(1), angleSine, angleCosine);
    const Interval angleBound = Interval::Hull(angleSine, angleCosine).Upper();
    out.Upper(("the arctangent's sine and cosine, " + n + " limbs").c_str(), ACCURATE, angleBound,
              1, false);
    // Numerator and denominator: the products by 0.m and the shifts truncate (2 units), the
    // sine's shift (1); the denominator is sqrt(1 + a^2) cos(Y0 - atan a) 2^-t >= 1/2 (less
    // its own error); so the quotient is within num (1 + |Q|)/d of the exact one.
    const Interval numerator = angleBound.Scaled(1) + Exactly(3);
    const Interval denominator =
        Exactly(0.5) * (Exactly(1) - qLargest * qLargest) - numerator * unit;
    const Interval fromTerms = numerator * (Exactly(1) + qLargest) / denominator;
    // D = (64 (N - 1) - 76)/62 + 2 divisions: after them the residual is below 1 + 2/(1 - eta)
    // units if |Q| sqrt(2) eta^D stays below a unit; each adds the product's 2 units to the
    // residual and q's truncation, a unit, to the quotient.
    const int D = (64 * (N - 1) - 76) / 62 + 2;
    bounds.divisions[N] = D;
    Interval left = qLargest * Exactly(1.4143);
    for (int step = 0; step < D; ++step) left = left * eta;
    if (!left.Below(unit))
      throw std::runtime_error("the divisions do not end at their truncations");
    const Interval residual = Exactly(1) + Exactly(2) / (Exactly(1) - eta);
    const Interval divisions = (residual + Exactly(2 * D)) / denominator + Exactly(D);
    // atan Q: a term for each power Q^(2k+1) of at least a unit, each within
    // 1 + (1 + |Q|)/(2k+1) (the powers within 1 + |Q|, their quotient's truncation), and the
    // first one left out below (1 + |Q|)/(2k+1).
    Interval series = Exactly(0);
    for (int k = 1;; ++k) {
      Interval power = Exactly(1);
      for (int p = 0; p < 2 * k + 1; ++p) power = power * qLargest;
      const Interval termError = (Exactly(1) + qLargest) / Exactly(2 * k + 1);
      if (power.Below(unit)) {
        series = series + termError;
        break;
      }
      series = series + Exactly(1) + termError;
    }
    const Interval arcTan = fromTerms + divisions + series;
    bounds.arcTanUnits[N] = arcTan.Hi();
    out.Upper(("the arctangent's quotient from its terms, " + n + " limbs").c_str(), ACCURATE,
              fromTerms, 1, false);
    out.Upper(("arctangent, " + n + " limbs").c_str(), ACCURATE, arcTan, 0, false);
    if (N == 9) {
      // The general form on every precision N >= 9 of the run-time rung, from the terms of the
      // first one:
      // the quotient's from its terms and the denominator only shrink and grow with N;
      // D <= 64/62 N + 2 - 140/62; the terms of atan Q, those of powers |Q|^(2k+1) of at least
      // a unit, number at most 64 N/(2 log2(1/|Q|)), each within 1 + (1 + |Q|)/3, and the
      // first one left out below (1 + |Q|)/3.
      const Interval divisionSlope = Exactly(64) / Exactly(62);
      out.Upper("run-time divisions per limb", ACCURATE, divisionSlope, 3, false);
      const Interval termsSlope =
          Exactly(64) / (Exactly(2) * (Exactly(1) / qLargest).Map(mpfr_log2, true).Lower());
      out.Upper("run-time terms of atan Q per limb", ACCURATE, termsSlope, 3, false);
      const Interval termBound = Exactly(1) + (Exactly(1) + qLargest) / Exactly(3);
      out.Upper("run-time term of atan Q", ACCURATE, termBound, 2, false);
      const Interval perDivision = Exactly(2) / denominator + Exactly(1);
      const Interval slope = divisionSlope * perDivision + termBound * termsSlope;
      const Interval intercept = fromTerms + residual / denominator +
                                 (Exactly(2) - Exactly(140) / Exactly(62)) * perDivision +
                                 (Exactly(1) + qLargest) / Exactly(3);
      bounds.longArcTanSlope = slope.Hi();
      bounds.longArcTanIntercept = intercept.Hi();
      out.Upper("run-time arctangent per limb", ACCURATE, slope, 2, false);
      out.Upper("run-time arctangent beyond", ACCURATE, intercept, 1, false);
    }
  }
  bounds.figures = out.Take();
  return bounds;
}
