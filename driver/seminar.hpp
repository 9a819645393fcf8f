// The whole seminar, once, straight through.
#pragma once

#include <cstdint>
#include <optional>

inline constexpr const char* REPORT_NAME = "lect0101.txt";

// RunSeminar: seeds the generator, writes the report "lect0101.txt" with its four sections and
// returns the exit code: 0, or the system error number when the report could not be created
// (the run then went into the null device and one line on standard error says why).
int RunSeminar();

// RunSeminarWithSeed: the same run with the generator seeded by `seed` instead of the clock,
// so that a test can have one report twice, on one system or on two.
int RunSeminarWithSeed(std::uint64_t seed);

// SeedFromText: the seed that `text` writes in decimal, 0 to 2^64 - 1, with nothing before or
// after it; none for any other text, also for a number out of range (never taken for another).
std::optional<std::uint64_t> SeedFromText(const char* text);
