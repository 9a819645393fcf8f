#include "sections/kepler_comparison.hpp"

void KeplerComparisonSection() {}
