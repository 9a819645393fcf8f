// Test support: the names that the linker gives the program's functions which tests wrap at
// link time (-Wl,--wrap, driver/CMakeLists.txt), for each kind of Real: Real is a type of its
// own in the software kind, and the C++ names of the functions change with it.
#pragma once

#include "real/real.hpp"

#if SEMINAR_SOFTWARE_REAL
#define WRITE_REAL_SYMBOL "_Z9WriteReal8SoftRealii"
#define SIN_SYMBOL "_Z3Sin8SoftReal"
#define COS_SYMBOL "_Z3Cos8SoftReal"
#define SIN_COS_SYMBOL "_Z6SinCos8SoftRealRS_S0_"
#define ARC_TAN_SYMBOL "_Z6ArcTan8SoftReal"
#else
#define WRITE_REAL_SYMBOL "_Z9WriteRealeii"
#define SIN_SYMBOL "_Z3Sine"
#define COS_SYMBOL "_Z3Cose"
#define SIN_COS_SYMBOL "_Z6SinCoseReS_"
#define ARC_TAN_SYMBOL "_Z6ArcTane"
#endif
