#pragma once

void RoundTripSection();
