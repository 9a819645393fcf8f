/*
 * Does each CompactReal operation out of line, by one operation on the wrapped Reals, so rounding
 * happens once and in Real's code.
 */
#include "real/compact_real.hpp"

// The Real result becomes a CompactReal through the converting constructor, which must stay
// implicit for these returns to compile.
CompactReal operator+(CompactReal a, CompactReal b) { return a.value + b.value; }
CompactReal operator-(CompactReal a, CompactReal b) { return a.value - b.value; }
CompactReal operator*(CompactReal a, CompactReal b) { return a.value * b.value; }
CompactReal operator/(CompactReal a, CompactReal b) { return a.value / b.value; }
CompactReal operator-(CompactReal x) { return -x.value; }
bool operator<(CompactReal a, CompactReal b) { return a.value < b.value; }
bool operator<=(CompactReal a, CompactReal b) { return a.value <= b.value; }
bool operator>(CompactReal a, CompactReal b) { return a.value > b.value; }
bool operator>=(CompactReal a, CompactReal b) { return a.value >= b.value; }
bool operator==(CompactReal a, CompactReal b) { return a.value == b.value; }
// The argument is a Real, so Real's own Abs is the exact match; passing x itself would recurse
// without end.
CompactReal Abs(CompactReal x) { return Abs(x.value); }
CompactReal Sqrt(CompactReal x) { return Sqrt(x.value); }
double ToDouble(CompactReal x) { return ToDouble(x.value); }
