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
#include "testing/program_run.hpp"
#include "testing/sha256.hpp"

namespace {

struct RecordedDigest {
  std::uint64_t seed;
  const char* sha256;
};

constexpr RecordedDigest RECORDED[] = {
#include "testing/seeded_report_digests.inc"
};

// FIPS 180-4's examples, and messages whose padding ends the block they fill or needs another.
TEST(Sha256, GivesTheStandardsDigests) {
  const struct {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sha256Text(c.message), c.digest) << c.message.size();
}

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
