// The seeded reports of this build, whatever its Real (the x87's, or SoftReal on any
// processor) and its system, against the digests of the x87 build's reports: the same bytes for
// the same seed everywhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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

}  // namespace
