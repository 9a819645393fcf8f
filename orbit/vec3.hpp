// Three extended reals, components 1, 2, 3: a position (km), a velocity (km/s), the shape
// triple (a km, e, i degrees) or the angle triple (Omega, omega, M degrees).
#pragma once

#include "driver/extended.hpp"
#include "driver/one_based.hpp"

using Vec3 = OneBased<Real, 3>;
