// The lecturer's programs' command lines: the values, the files, "--", and where the reading
// stops (--help, an unknown option, an option without its value), for whichever comes first.
#include "lecturer/arguments.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One command line with all that the reading must leave behind: the result's fields, and the
// caller's own variables that the two options write to.
struct ArgumentsCase {
  std::vector<std::string> arguments;  // without the program's name
  bool help;
  std::string unknown, lacksValue;
  std::vector<std::string> files;
  std::string course, base;
  bool baseGiven;
};

TEST(ReadArguments, TakesValuesAndFilesAndStopsAtTheFirstFault) {
  // An empty value still counts as given, so {"--base", ""} expects baseGiven true with base
  // empty. A value may also look like an option: in {"--base", "--course"} the second word is the
  // value of the first.
  const ArgumentsCase cases[] = {
      {{}, false, "", "", {}, "", "", false},
      {{"a.csv", "--course", "C", "b.csv"}, false, "", "", {"a.csv", "b.csv"}, "C", "", false},
      {{"--course", "A", "--course", "B"}, false, "", "", {}, "B", "", false},
      {{"--base", ""}, false, "", "", {}, "", "", true},
      {{"--base", "--course"}, false, "", "", {}, "", "--course", true},
      {{"-", "-x", "--", "--help", "--course"},
       false,
       "",
       "",
       {"-", "-x", "--help", "--course"},
       "",
       "",
       false},
      {{"--help", "--verbose"}, true, "", "", {}, "", "", false},
      {{"--verbose", "--help"}, false, "--verbose", "", {}, "", "", false},
      {{"--course=C"}, false, "--course=C", "", {}, "", "", false},
      {{"r.txt", "--course"}, false, "", "--course", {"r.txt"}, "", "", false},
  };
  for (const ArgumentsCase& c : cases) {
    std::vector<std::string> texts = {"program"};
    texts.insert(texts.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> argv;
    argv.reserve(texts.size());
    // The pointers lead into the strings of `texts`, so that vector is filled before this loop and
    // must not grow after it: a reallocation could leave them dangling. No null pointer ends this
    // argv, so the reading has to stop by argc alone.
    for (std::string& text : texts) argv.push_back(text.data());
    std::string course, base;
    bool baseGiven = false;
    const ArgumentsRead read =
        ReadArguments(static_cast<int>(argv.size()), argv.data(),
                      {{"--course", &course}, {"--base", &base, &baseGiven}});
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    EXPECT_EQ(read.help, c.help);
    EXPECT_EQ(read.unknown, c.unknown);
    EXPECT_EQ(read.lacksValue, c.lacksValue);
    EXPECT_EQ(read.files, c.files);
    // Checked after a stop as well: "--course" as the last word must leave course empty.
    EXPECT_EQ(course, c.course);
    EXPECT_EQ(base, c.base);
    EXPECT_EQ(baseGiven, c.baseGiven);
  }
}

}  // namespace
