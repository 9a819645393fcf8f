#include "sections/round_trip.hpp"

void RoundTripSection() {}
