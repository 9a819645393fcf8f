// Sine and cosine of one argument together.
#pragma once

#include <cmath>

#include "driver/extended.hpp"

// SinCos: given x (rad), returns sin x and cos x, bit for bit those of std::sin and std::cos.
// glibc's sincosl reduces the argument once for both, which is most of the cost for the large
// mean anomalies of the propagation.
inline void SinCos(Real x, Real& sinX, Real& cosX) { ::sincosl(x, &sinX, &cosX); }
