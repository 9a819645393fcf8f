// Faults of the machine, met by runs of the built program as it is: strace makes chosen
// system calls on the report fail, come back short or bring a break request; a mount
// namespace of its own takes the null device away; a file-size limit cuts a write short.
//
// strace needs ptrace and the null device's removal needs a mount namespace. Where the
// machine does not allow them (a container without ptrace, a user without namespaces), the
// tests that need them are skipped with the reason; under CI=true, where they run as root,
// their absence fails instead, so that CI cannot pass without them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/seminar.hpp"
#include "report/report.hpp"
#include "testing/file_lock.hpp"
#include "testing/program_run.hpp"
#include "testing/read_back.hpp"
#include "testing/report_tail_lines.hpp"
#include "testing/runtime_error_checks.hpp"

namespace {

// The first 229 bytes of every report: the driver's opening lines and the shape lines of the
// first orbit, which no draw changes.
const std::string FIXED_OPENING =
    "  Seminar 1. Elliptic orbit\r\n"
    "\r\n"
    "  from Kepler elements to DesCart coordinates\r\n"
    "  and at the same moment\r\n"
    "  from DesCart coordinates to Kepler elements\r\n"
    "a=       7015.954000  km\r\n"
    "e=          0.001000\r\n"
    "i=         51.200000  degree\r\n";

// The writes of a whole report: full buffers, then the rest at the close.
constexpr std::size_t FULL_BUFFERS = REPORT_BYTE_COUNT / REPORT_BUFFER_SIZE;
constexpr std::size_t FULL_BUFFER_BYTES = FULL_BUFFERS * REPORT_BUFFER_SIZE;

// ExpectReportStart: `kept` must be the first bytes of a complete report, and all of them
// when `bytes` is REPORT_BYTE_COUNT. The opening and the canonical section are fixed text, so
// a report cut in either is known to the byte; one cut in between holds random draws, and is
// then read with its fixed end put back.
void ExpectReportStart(const std::string& kept, std::size_t bytes) {
  ASSERT_EQ(kept.size(), bytes);
  if (bytes <= FIXED_OPENING.size()) {
    EXPECT_EQ(kept, FIXED_OPENING.substr(0, bytes));
    return;
  }
  const std::string tail = ReportTailText(0, REPORT_TAIL_LINES.size());
  ASSERT_LE(REPORT_BYTE_COUNT - bytes, tail.size()) << "cut before the canonical section";
  const std::string whole = kept + tail.substr(tail.size() - (REPORT_BYTE_COUNT - bytes));
  EXPECT_EQ(ReadBack::Of(whole)->Fault(), "");
  EXPECT_TRUE(kept.starts_with(FIXED_OPENING));
}

// ExpectStopAt: the run ended with the run-time error `code` and nothing else on the console,
// and the message's position names a line of `source`.
void ExpectStopAt(const ChildResult& run, int code, const std::string& source) {
  EXPECT_EQ(run.exitCode, code) << run.out << run.err;
  EXPECT_TRUE(IsRuntimeErrorLine(run.out, code)) << run.out;
  EXPECT_EQ(run.err, "");
  const std::string line = SourceLineAt(SEMINAR_PROGRAM, ErrorPosition(run.out));
  EXPECT_NE(line.find(source + ":"), std::string::npos) << line;
}

bool InCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

// A test that needs what `Missing` finds absent is skipped, or failed under CI.
class NeedsCapability : public testing::Test {
 protected:
  virtual std::string Missing() = 0;
  void SetUp() override {
    const std::string missing = Missing();
    if (missing.empty()) return;
    if (InCi()) FAIL() << missing;
    GTEST_SKIP() << missing;
  }
  ScratchFolder folder;
};

// ----- strace -----

// StraceArguments: strace's arguments for a run of the program with `injection` applied to the
// calls of `syscall` on the report file alone (-P, so that no other write or close of the
// process counts); the report must exist before the run for strace to know its path.
// LeakSanitizer cannot work under ptrace; these runs end through _exit and never reach it, but a
// sanitizer build must not fail for it either.
std::vector<std::string> StraceArguments(const ScratchFolder& folder, const std::string& syscall,
                                         const std::string& injection) {
  EXPECT_TRUE(WriteFile(folder.File(REPORT_NAME), ""));
  const std::string report = std::filesystem::canonical(folder.File(REPORT_NAME)).string();
  std::vector<std::string> arguments = {"-qqq", "-o", "/dev/null",       "-P",
                                        report, "-e", "trace=" + syscall};
  arguments.insert(arguments.end(), {"-e", "inject=" + syscall + ":" + injection, "-E",
                                     "ASAN_OPTIONS=detect_leaks=0"});
  const std::vector<std::string> program = ProgramCommand(SEMINAR_PROGRAM);
  arguments.insert(arguments.end(), program.begin(), program.end());
  return arguments;
}

// RunInjected: the program under strace so. `start` is the start of strace itself, which hands
// the streams closed there on to the program closed.
ChildResult RunInjected(const ScratchFolder& folder, const std::string& syscall,
                        const std::string& injection, ProgramStart start = {}) {
  start.arguments = StraceArguments(folder, syscall, injection);
  return RunProgram("strace", folder.path, start);
}

// RunInjectedWithoutCore: RunInjected for a run that a signal may end, with no core dump of the
// program or of strace, which then ends itself by the same signal.
ChildResult RunInjectedWithoutCore(const ScratchFolder& folder, const std::string& syscall,
                                   const std::string& injection) {
  ProgramStart start;
  start.arguments = StraceArguments(folder, syscall, injection);
  start.arguments.insert(start.arguments.begin(), {"--core=0", "strace"});
  return RunProgram("prlimit", folder.path, start);
}

class StraceFault : public NeedsCapability {
 protected:
  std::string Missing() override {
    ProgramStart start;
    start.arguments = {"-qqq", "-o", "/dev/null", "true"};
    const ChildResult probe = RunProgram("strace", folder.path, start);
    if (probe.exitCode == 0) return {};
    return "strace cannot trace here (exit code " + std::to_string(probe.exitCode) +
           "): " + probe.err;
  }
};

struct InjectedFault {
  const char* name;
  const char* syscall;
  const char* fault;  // strace's error=, retval= or signal= of the injection
  std::size_t when;   // the call, counted from 1, that meets the fault; 0 for every call
  int exitCode;
  std::size_t keptBytes;  // what the report holds after the stop
  const char* source;     // where the message's position points
};

void PrintTo(const InjectedFault& c, std::ostream* out) { *out << c.name; }

class InjectedReportFault : public StraceFault,
                            public testing::WithParamInterface<InjectedFault> {};

TEST_P(InjectedReportFault, StopsTheRunWithItsErrorNumberAndKeepsWhatWasWritten) {
  const InjectedFault& c = GetParam();
  std::string injection = c.fault;
  if (c.when != 0) injection += ":when=" + std::to_string(c.when);
  const ChildResult run = RunInjected(folder, c.syscall, injection);
  ExpectStopAt(run, c.exitCode, c.source);
  ExpectReportStart(ReadFile(folder.File(REPORT_NAME)), c.keptBytes);
}

// The first buffer goes out while the driver writes its opening lines, the second while the
// first orbit's angle lines are written; the last, partly filled, at the close.
INSTANTIATE_TEST_SUITE_P(
    Report, InjectedReportFault,
    testing::Values(InjectedFault{"IoErrorOnTheFirstBuffer", "write", "error=EIO", 1, EIO, 0,
                                  "driver/seminar.cpp"},
                    InjectedFault{"IoErrorOnTheSecondBuffer", "write", "error=EIO", 2, EIO,
                                  REPORT_BUFFER_SIZE, "sections/element_line.cpp"},
                    InjectedFault{"NoRoomForTheSecondBuffer", "write", "error=ENOSPC", 2,
                                  DISK_FULL_ERROR, REPORT_BUFFER_SIZE, "sections/element_line.cpp"},
                    // The call is not made; the program is told that 64 of its 128 bytes went out.
                    InjectedFault{"ShortWriteOfTheSecondBuffer", "write", "retval=64", 2,
                                  DISK_FULL_ERROR, REPORT_BUFFER_SIZE, "sections/element_line.cpp"},
                    // What is still in the buffer at the close is lost.
                    InjectedFault{"IoErrorOnTheLastBufferAtTheClose", "write", "error=EIO",
                                  FULL_BUFFERS + 1, EIO, FULL_BUFFER_BYTES, "driver/seminar.cpp"},
                    // Every byte reached the file, but the system reports the failure at the close.
                    InjectedFault{"IoErrorOnTheClose", "close", "error=EIO", 0, EIO,
                                  REPORT_BYTE_COUNT, "driver/seminar.cpp"}),
    [](const testing::TestParamInfo<InjectedFault>& info) { return info.param.name; });

// A break on the way: the signal comes as the second buffer's write is entered, and that
// write may still be completed before the handler runs.
TEST_F(StraceFault, ABreakDuringTheRunEndsItWith255AndNoMessage) {
  const ChildResult run = RunInjected(folder, "write", "signal=SIGINT:when=2");
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  const std::string kept = ReadFile(folder.File(REPORT_NAME));
  EXPECT_TRUE(kept.size() == REPORT_BUFFER_SIZE || kept.size() == 2 * REPORT_BUFFER_SIZE)
      << kept.size();
  EXPECT_TRUE(kept.starts_with(FIXED_OPENING.substr(0, REPORT_BUFFER_SIZE)));
}

// A SIGFPE that strace injects as the second buffer's write is entered comes with the kernel's
// own code (SI_KERNEL), from no instruction of the run: no fault of its arithmetic, and so no
// run-time error. The run ends by the signal, as without the handler, and says nothing.
TEST_F(StraceFault, AnInjectedSigfpeEndsTheRunByThatSignalAndNoMessage) {
  const ChildResult run = RunInjectedWithoutCore(folder, "write", "signal=SIGFPE:when=2");
  EXPECT_EQ(run.signal, SIGFPE) << run.out << run.err;
  EXPECT_EQ(run.exitCode, -1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  const std::string kept = ReadFile(folder.File(REPORT_NAME));
  EXPECT_TRUE(kept.size() == REPORT_BUFFER_SIZE || kept.size() == 2 * REPORT_BUFFER_SIZE)
      << kept.size();
  EXPECT_TRUE(kept.starts_with(FIXED_OPENING.substr(0, REPORT_BUFFER_SIZE)));
}

// ----- the null device -----

// WithoutNullDevice: the start of unshare that runs `command` in a mount namespace of its own
// in which an empty tmpfs covers /dev; `start` gives the rest of the start. Root makes the
// namespace directly, another user inside a user namespace in which it is root.
ProgramStart WithoutNullDevice(const std::vector<std::string>& command, ProgramStart start = {}) {
  if (RunningAsRoot())
    start.arguments = {"--mount"};
  else
    start.arguments = {"--user", "--map-root-user", "--mount"};
  start.arguments.insert(start.arguments.end(),
                         {"sh", "-c", "mount -t tmpfs none /dev && exec \"$@\"", "sh"});
  start.arguments.insert(start.arguments.end(), command.begin(), command.end());
  return start;
}

// RunWithoutNullDevice: runs `command` so in `folder` and waits for it.
ChildResult RunWithoutNullDevice(const std::string& folder,
                                 const std::vector<std::string>& command) {
  return RunProgram("unshare", folder, WithoutNullDevice(command));
}

class NoNullDevice : public NeedsCapability {
 protected:
  std::string Missing() override {
    const ChildResult probe =
        RunWithoutNullDevice(folder.path, {"sh", "-c", "! test -e /dev/null"});
    if (probe.exitCode == 0) return {};
    return "cannot hide /dev in a mount namespace here (exit code " +
           std::to_string(probe.exitCode) + "): " + probe.err;
  }
};

TEST_F(NoNullDevice, AndAReportThatCannotBeCreatedStopTheRunWithTheOpensErrorNumber) {
  ASSERT_EQ(mkdir(folder.File(REPORT_NAME).c_str(), 0755), 0);
  const ChildResult run = RunWithoutNullDevice(folder.path, ProgramCommand(SEMINAR_PROGRAM));
  ExpectStopAt(run, ENOENT, "driver/seminar.cpp");
  EXPECT_TRUE(std::filesystem::is_empty(folder.File(REPORT_NAME)));
}

TEST_F(NoNullDevice, IsNotMissedWhenTheReportCanBeCreated) {
  const ChildResult run = RunWithoutNullDevice(folder.path, ProgramCommand(SEMINAR_PROGRAM));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadBack::Of(ReadFile(folder.File(REPORT_NAME)))->Fault(), "");
}

// ----- a file system without room -----

// A file system of its own, made full before the run: a tmpfs in a mount namespace over the
// folder `disk`, filled by `fill` (a shell command run there), then the program run there; the
// names and sizes of what the disk then holds are listed in the file `listing` beside it, as the
// namespace and its disk end with the run.
struct FullDisk {
  const char* name;
  const char* options;  // of the tmpfs
  const char* fill;
  int exitCode;
  const char* err;         // the creation's message; none when the run stops at a write
  const char* stopIn;      // the source of the write that stops the run; none when none does
  const char* reportSize;  // in the listing; nullptr when there is no report
};

void PrintTo(const FullDisk& c, std::ostream* out) { *out << c.name; }

// MountedDisk: the start of unshare that mounts a tmpfs with `options` over `disk`, runs `fill`
// and then `command` in it, lists it to `listing` and exits with the command's exit code.
ProgramStart MountedDisk(const std::string& disk, const std::string& listing,
                         const std::string& options, const std::string& fill,
                         const std::vector<std::string>& command) {
  ProgramStart start;
  if (RunningAsRoot())
    start.arguments = {"--mount"};
  else
    start.arguments = {"--user", "--map-root-user", "--mount"};
  start.arguments.insert(
      start.arguments.end(),
      {"sh", "-c",
       "mkdir -p \"$2\" && mount -t tmpfs -o \"$1\" none \"$2\" && cd \"$2\" || exit 99; "
       "eval \"$3\"; "
       "listing=$4; shift 4; \"$@\"; code=$?; "
       "for f in *; do printf '%s %s\\n' \"$f\" \"$(wc -c <\"$f\")\"; done >\"$listing\"; "
       "exit $code",
       "sh", options, disk, fill, listing});
  start.arguments.insert(start.arguments.end(), command.begin(), command.end());
  return start;
}

class FullDiskFault : public NeedsCapability, public testing::WithParamInterface<FullDisk> {
 protected:
  std::string Missing() override {
    const ChildResult probe = RunProgram(
        "unshare", folder.path,
        MountedDisk(folder.File("disk"), folder.File("listing"), "size=64k", "true", {"true"}));
    if (probe.exitCode == 0) return {};
    return "cannot mount a tmpfs in a mount namespace here (exit code " +
           std::to_string(probe.exitCode) + "): " + probe.err;
  }
};

// A disk without a free block still creates the report, which takes none while it is empty:
// the first full buffer fails (ENOSPC), a full disk. One without a free inode fails the
// creation itself, and the run goes into the null device with the creation's error number.
TEST_P(FullDiskFault, StopsTheRunAsTheDiskRefuses) {
  const FullDisk& c = GetParam();
  const ChildResult run =
      RunProgram("unshare", folder.path,
                 MountedDisk(folder.File("disk"), folder.File("listing"), c.options, c.fill,
                             ProgramCommand(SEMINAR_PROGRAM)));
  if (c.stopIn != nullptr) {
    ExpectStopAt(run, c.exitCode, c.stopIn);
  } else {
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
  const std::string listing = ReadFile(folder.File("listing"));
  const std::string report = std::string(REPORT_NAME) + " ";
  const std::size_t at = listing.find(report);
  if (c.reportSize == nullptr) {
    EXPECT_EQ(at, std::string::npos) << listing;
  } else {
    ASSERT_NE(at, std::string::npos) << listing;
    EXPECT_EQ(listing.substr(at + report.size(), listing.find('\n', at) - at - report.size()),
              c.reportSize)
        << listing;
  }
}

INSTANTIATE_TEST_SUITE_P(
    FileSystems, FullDiskFault,
    testing::Values(FullDisk{"NoFreeBlock", "size=64k",
                             "head -c 1048576 /dev/zero >fill 2>/dev/null", DISK_FULL_ERROR, "",
                             "driver/seminar.cpp", "0"},
                    FullDisk{"NoFreeInode", "size=1m,nr_inodes=4",
                             "i=0; while touch f$i 2>/dev/null; do i=$((i + 1)); done", ENOSPC,
                             "seminar: cannot create lect0101.txt: No space left on device\n",
                             nullptr, nullptr}),
    [](const testing::TestParamInfo<FullDisk>& info) { return std::string(info.param.name); });

// ----- closed standard streams -----

// The standard streams that a run is started without: what it would write there is lost, and
// a failed write still stops the run (their runs that write the whole report, or meet a folder
// in the report's place, are driver/seminar_test.cpp's).
struct ClosedStreams {
  const char* name;
  std::vector<int> streams;
  bool Closes(int fd) const {
    return std::find(streams.begin(), streams.end(), fd) != streams.end();
  }
};

void PrintTo(const ClosedStreams& c, std::ostream* out) { *out << c.name; }

class ClosedStreamsFault : public StraceFault, public testing::WithParamInterface<ClosedStreams> {};

TEST_P(ClosedStreamsFault, AFailedWriteKeepsTheTextBeforeItAndNoMessage) {
  ProgramStart start;
  start.closedStreams = GetParam().streams;
  // strace must leave the streams closed for the program: a shell started the same way finds
  // them so.
  ProgramStart probe = start;
  probe.arguments = {"-qqq", "-o", "/dev/null",
                     "sh",   "-c", "for fd; do [ -e /proc/$$/fd/$fd ] && exit 1; done; exit 0",
                     "sh"};
  for (const int fd : start.closedStreams) probe.arguments.push_back(std::to_string(fd));
  ASSERT_EQ(RunProgram("strace", folder.path, probe).exitCode, 0) << "strace opens them";

  const ChildResult run = RunInjected(folder, "write", "error=EIO:when=2", start);
  EXPECT_EQ(run.exitCode, EIO);
  EXPECT_EQ(IsRuntimeErrorLine(run.out, EIO), !GetParam().Closes(STDOUT_FILENO)) << run.out;
  EXPECT_EQ(run.err, "");
  ExpectReportStart(ReadFile(folder.File(REPORT_NAME)), REPORT_BUFFER_SIZE);
}

INSTANTIATE_TEST_SUITE_P(
    Closed, ClosedStreamsFault,
    testing::Values(ClosedStreams{"Output", {STDOUT_FILENO}},
                    ClosedStreams{"Error", {STDERR_FILENO}},
                    ClosedStreams{"All", {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}}),
    [](const testing::TestParamInfo<ClosedStreams>& info) { return info.param.name; });

// Where the null device is missing too, pipes with no other end stand in for the closed
// streams, and the report takes a descriptor above them. The run is held at the report's lock
// while the test looks at its descriptors.
TEST_F(NoNullDevice, StandsInForClosedStreamsWithPipesBelowTheReport) {
  HeldFileLock lock(folder.File(REPORT_NAME));
  ASSERT_TRUE(lock.held);
  ProgramStart start;
  start.closedStreams = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
  StartedProgram run = StartProgram("unshare", folder.path,
                                    WithoutNullDevice(ProgramCommand(SEMINAR_PROGRAM), start));
  ASSERT_TRUE(AwaitLockWait(run.pid)) << "the run does not wait for the report";

  const std::string descriptors = "/proc/" + std::to_string(run.pid) + "/fd";
  const std::string report = std::filesystem::canonical(folder.File(REPORT_NAME)).string();
  std::vector<int> onReport;
  for (const auto& entry : std::filesystem::directory_iterator(descriptors)) {
    std::error_code gone;
    if (std::filesystem::read_symlink(entry.path(), gone).string() == report)
      onReport.push_back(std::stoi(entry.path().filename().string()));
  }
  EXPECT_EQ(onReport.size(), 1u);
  for (const int fd : onReport) EXPECT_GT(fd, STDERR_FILENO);
  for (const int fd : start.closedStreams) {
    std::error_code gone;
    const std::string target =
        std::filesystem::read_symlink(descriptors + "/" + std::to_string(fd), gone).string();
    EXPECT_TRUE(target.starts_with("pipe:")) << fd << ": " << target;
    // Its access mode, in the octal flags of fdinfo: the input is read, the others written.
    const std::string info =
        ReadFile("/proc/" + std::to_string(run.pid) + "/fdinfo/" + std::to_string(fd));
    const auto flags = info.find("flags:");
    ASSERT_NE(flags, std::string::npos) << info;
    EXPECT_EQ(std::stoi(info.substr(flags + 6), nullptr, 8) & O_ACCMODE,
              fd == STDIN_FILENO ? O_RDONLY : O_WRONLY)
        << fd;
  }

  lock.Release();
  const ChildResult result = WaitForProgram(run);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadBack::Of(ReadFile(folder.File(REPORT_NAME)))->Fault(), "");
}

// Room for the three standard descriptors and no more: the closed streams have no stand-in but
// pipes, and the last pipe finds no free descriptor for its second end. The run stops at once,
// before it creates the report, rather than let the report take a standard descriptor.
TEST_F(NoNullDevice, AndNoRoomForStandInsStopTheRunBeforeTheReport) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the AddressSanitizer runtime cannot start with three descriptors";
#endif
  ProgramStart start;
  start.closedStreams = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
  std::vector<std::string> command = {"prlimit", "--nofile=3"};
  for (const std::string& word : ProgramCommand(SEMINAR_PROGRAM)) command.push_back(word);
  const ChildResult run = RunProgram("unshare", folder.path, WithoutNullDevice(command, start));
  EXPECT_EQ(run.exitCode, EMFILE);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(std::filesystem::is_empty(folder.path));
}

// ----- a file-size limit -----

// The system itself takes only the bytes below the limit: a real short write, 72 of the
// second buffer's 128 bytes.
TEST(FileSizeLimit, CutsTheSecondBufferShortAndTheRunStopsWith101) {
  ScratchFolder folder;
  ProgramStart start;
  start.arguments = {"--fsize=200"};
  for (const std::string& word : ProgramCommand(SEMINAR_PROGRAM)) start.arguments.push_back(word);
  const ChildResult run = RunProgram("prlimit", folder.path, start);
  ExpectStopAt(run, DISK_FULL_ERROR, "sections/element_line.cpp");
  ExpectReportStart(ReadFile(folder.File(REPORT_NAME)), 200);
}

}  // namespace
