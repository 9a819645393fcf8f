// The two kinds of Real agree on every input: every public function of real/ and trig/ on the
// unusual encodings (zeros, subnormals, a pseudo-denormal, NaNs with payloads, unnormals,
// pseudo-infinities and pseudo-NaNs among ordinary values), the software kind's results and
// raised faults against the x87's, line by line (testing/operand_encodings.cpp, built for each).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "testing/program_run.hpp"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(OperandEncodings, EveryFunctionGivesTheX87sResultsAndFaultsInSoftware) {
  ScratchFolder folder;
  const ChildResult soft = RunProgram(SOFT_OPERAND_ENCODINGS, folder.path);
  const ChildResult x87 = RunProgram(X87_OPERAND_ENCODINGS, folder.path);
  ASSERT_EQ(soft.exitCode, 0) << soft.err;
  ASSERT_EQ(x87.exitCode, 0) << x87.err;
  const std::vector<std::string> softLines = Lines(soft.out);
  const std::vector<std::string> x87Lines = Lines(x87.out);
  // 32 patterns: 11 lines each of their own, 11 for each pair, the digits of the finite ones.
  EXPECT_GT(x87Lines.size(), 32u * 32u * 11u);
  ASSERT_EQ(softLines.size(), x87Lines.size());
  int differences = 0;
  for (std::size_t k = 0; k < x87Lines.size(); ++k)
    if (softLines[k] != x87Lines[k] && ++differences <= 30)
      ADD_FAILURE() << "software: " << softLines[k] << "\n     x87: " << x87Lines[k];
  EXPECT_EQ(differences, 0);
}

}  // namespace
