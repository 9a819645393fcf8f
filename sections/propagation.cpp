#include "sections/propagation.hpp"

void PropagationSection() {}
