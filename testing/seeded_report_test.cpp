// The seeded reports of this build, whatever its Real (the x87's, or SoftReal on any
// processor) and its system, against the digests of the x87 build's reports: the same bytes for
// the same seed everywhere. Where Real is SoftReal on x86-64, also a thousand reports against
// those of a seeded_seminar compiled from the same sources with the x87's Real
// (X87_SEEDED_SEMINAR, testing/CMakeLists.txt), run side by side.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "driver/seminar.hpp"
#include "lecturer/sha256.hpp"
#include "testing/program_run.hpp"

namespace {

struct RecordedDigest {
  std::uint64_t seed;
  const char* sha256;
};

constexpr RecordedDigest RECORDED[] = {
#include "testing/seeded_report_digests.inc"
};

TEST(SeededReports, HaveTheDigestsOfTheX87Build) {
  for (const RecordedDigest& recorded : RECORDED) {
    SCOPED_TRACE("seed " + std::to_string(recorded.seed));
    ScratchFolder folder;
    ProgramStart start;
    start.arguments = {std::to_string(recorded.seed)};
    const ChildResult run = RunProgram(SEEDED_SEMINAR, folder.path, start);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(Sha256Text(ReadFile(folder.File(REPORT_NAME))), recorded.sha256);
  }
}

#if defined(X87_SEEDED_SEMINAR)
// 0 to 499, where a generator seeded with small numbers might show its start, and 500 drawn
// over the whole 64-bit range with its ends.
std::vector<std::uint64_t> Seeds() {
  std::vector<std::uint64_t> seeds;
  for (std::uint64_t seed = 0; seed < 500; ++seed) seeds.push_back(seed);
  std::mt19937_64 draw(20261225);
  for (int n = 0; n < 498; ++n) seeds.push_back(draw());
  seeds.push_back(4294967296);
  seeds.push_back(18446744073709551615u);
  return seeds;
}

TEST(SeededReports, AreTheX87BuildsByteForByteForAThousandSeeds) {
  const std::vector<std::uint64_t> seeds = Seeds();
  ASSERT_EQ(seeds.size(), 1000u);
  int differing = 0;
  for (const std::uint64_t seed : seeds) {
    ScratchFolder soft;
    ScratchFolder x87;
    ProgramStart start;
    start.arguments = {std::to_string(seed)};
    StartedProgram softRun = StartProgram(SEEDED_SEMINAR, soft.path, start);
    StartedProgram x87Run = StartProgram(X87_SEEDED_SEMINAR, x87.path, start);
    const ChildResult softResult = WaitForProgram(softRun);
    const ChildResult x87Result = WaitForProgram(x87Run);
    ASSERT_EQ(softResult.exitCode, 0) << seed << ": " << softResult.out << softResult.err;
    ASSERT_EQ(x87Result.exitCode, 0) << seed << ": " << x87Result.out << x87Result.err;
    const std::string softReport = ReadFile(soft.File(REPORT_NAME));
    ASSERT_FALSE(softReport.empty()) << seed;
    if (softReport != ReadFile(x87.File(REPORT_NAME)) && ++differing <= 5)
      ADD_FAILURE() << "seed " << seed << ": the reports differ";
  }
  EXPECT_EQ(differing, 0);
}

#endif

}  // namespace
