#include "canonical/canonical_section.hpp"

void CanonicalSection() {}
