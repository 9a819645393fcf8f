// The whole seminar, once, straight through.
#pragma once

#include <cstddef>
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

// RunSeminarWithDraws: the run with the `count` draws at `draws` in place of the generator's
// (ReplayDraws), its report written into `report`, `capacity` bytes, instead of a file;
// returns the report's length (more than `capacity` when it did not fit). The check of a report
// recomputes it so from the draws it prints. The run guards are those of every run: a fault
// would stop the process.
std::size_t RunSeminarWithDraws(const std::uint16_t* draws, std::size_t count, char* report,
                                std::size_t capacity);

// SeedFromText: the seed that `text` writes in decimal, 0 to 2^64 - 1, with nothing before or
// after it; none for any other text, also for a number out of range (never taken for another).
std::optional<std::uint64_t> SeedFromText(const char* text);
