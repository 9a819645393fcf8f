// Three extended reals, components 1, 2, 3: a position (km), a velocity (km/s), the shape
// triple (a km, e, i degrees) or the angle triple (Omega, omega, M degrees).
#pragma once

#include "real/one_based.hpp"
#include "real/real.hpp"

using Vec3 = OneBased<Real, 3>;
