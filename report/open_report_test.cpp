// The report file on either system: emptied when it exists, every byte as written, and the null
// device with the system's reason where the file cannot be created (the error numbers come
// from testing/system_answers.hpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "report/report.hpp"
#include "testing/program_run.hpp"
#include "testing/system_answers.hpp"

namespace {

TEST(OpenReport, EmptiesAnExistingFile) {
  ScratchFolder folder;
  const std::string path = folder.File("report.txt");
  ASSERT_TRUE(WriteFile(path, std::string(1000, 'x')));
  OpenReport(path);
  WriteStr("new", 0);
  CloseReport();
  EXPECT_EQ(ReadFile(path), "new");
}

// Binary mode: a line end is CR LF exactly once, and nothing marks the end of the file.
TEST(OpenReport, WritesEveryByteAsGiven) {
  std::string all;
  for (int c = 1; c < 128; ++c) all += static_cast<char>(c);
  ScratchFolder folder;
  const std::string path = folder.File("report.txt");
  OpenReport(path);
  WriteStr(all, 0);
  WriteLine();
  CloseReport();
  EXPECT_EQ(ReadFile(path), all + "\r\n");
}

// The writes go on into the null device; the next report that can be created clears the
// reason.
TEST(OpenReport, FallsBackToTheNullDeviceAndKeepsTheReason) {
  ScratchFolder folder;
  const std::string missing = folder.File("missing");
  const struct {
    const char* what;
    std::string name;
    int error;
  } cases[] = {
      {"a folder", folder.path, SYSTEM.folderInPlaceError},
      {"in a missing folder", (std::filesystem::path(missing) / "report.txt").string(),
       SYSTEM.missingFolderError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpenReport(c.name);
    EXPECT_EQ(ReportCreationError(), c.error);
    WriteStr(std::string(1000, 'x'), 0);
    WriteLine();
    CloseReport();
    OpenReport(folder.File("report.txt"));
    EXPECT_EQ(ReportCreationError(), 0);
    CloseReport();
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_EQ(ReadFile(folder.File("report.txt")), "");
}

}  // namespace
