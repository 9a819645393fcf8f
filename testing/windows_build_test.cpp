// The Windows build under Wine, tried from Linux where the Windows side cannot: the same report
// as the Linux build's for the same seed, byte for byte, and the same bits of the program's
// sine, cosine and arctangent; the positions of run-time errors, which
// MinGW-w64's addr2line must find in the .exe; a break request (Wine makes Ctrl-C of SIGINT),
// also at a stop that its console holds up; a full disk (/dev/full); a read-only report met by
// an unprivileged user (Wine run by root would write it).
//
// The windows preset's ctest runs it with, in the environment: WINE_LOADER (Wine's loader),
// WINEPREFIX and WINEDEBUG for it, WINDOWS_SEMINAR, WINDOWS_SEEDED_SEMINAR and
// WINDOWS_PLATFORM_PROBE (the three programs of the Windows build), WINE_SERVER (Wine's server,
// for the unprivileged user's own) and MINGW_ADDR2LINE.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfenv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "driver/seminar.hpp"
#include "lecturer/check.hpp"
#include "platform/platform.hpp"
#include "report/report.hpp"
#include "testing/arithmetic_faults.hpp"
#include "testing/program_run.hpp"
#include "testing/read_back.hpp"
#include "testing/runtime_error_checks.hpp"

namespace {

// Setting: the value of an environment variable that the windows preset's ctest sets.
std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  EXPECT_NE(value, nullptr) << name << " is not set: run this from the windows build's ctest";
  return value == nullptr ? "" : value;
}

// UnderWine: `exe` run by Wine in `folder`.
ChildResult UnderWine(const std::string& exe, const std::string& folder,
                      std::vector<std::string> arguments = {}) {
  ProgramStart start;
  start.arguments = {exe};
  start.arguments.insert(start.arguments.end(), arguments.begin(), arguments.end());
  return RunProgram(Setting("WINE_LOADER"), folder, start);
}

// The console line of a Windows program ends with CR LF: the same line as Linux writes it.
std::string LinuxLine(std::string out) {
  if (out.ends_with("\r\n")) out.replace(out.size() - 2, 2, "\n");
  return out;
}

// ImageBase: the address at which a program file asks to be loaded, from its PE header (the
// one that addr2line counts its addresses from).
std::uint64_t ImageBase(const std::string& exe) {
  const std::string file = ReadFile(exe);
  auto number = [&](std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int k = bytes - 1; k >= 0; --k)
      value = value << 8 | static_cast<unsigned char>(file.at(at + static_cast<std::size_t>(k)));
    return value;
  };
  const std::size_t header = number(0x3C, 4);
  EXPECT_EQ(file.substr(header, 4), std::string("PE\0\0", 4)) << exe;
  const std::size_t optional = header + 24;
  EXPECT_EQ(number(optional, 2), 0x20Bu) << "not a 64-bit program: " << exe;
  return number(optional + 24, 8);
}

// SourceLineOfMessage: where MinGW-w64's addr2line puts the position of the run-time error in
// `out`, a message of `exe`: the image base plus the position.
std::string SourceLineOfMessage(const std::string& exe, const std::string& out) {
  const std::string position = ErrorPosition(LinuxLine(out));
  if (position.empty()) return "no position in: " + out;
  char address[32];
  std::snprintf(
      address, sizeof address, "0x%llx",
      static_cast<unsigned long long>(ImageBase(exe) + std::stoull(position, nullptr, 16)));
  ProgramStart start;
  start.arguments = {"-e", exe, address};
  return RunProgram(Setting("MINGW_ADDR2LINE"), ".", start).out;
}

// ---- The same report ---------------------------------------------------------------------

// Seeds small and large; each report draws 86 angles and eccentricities with its own seed.
const std::uint64_t SEEDS[] = {0,
                               1,
                               2,
                               3,
                               42,
                               1000003,
                               4294967295,
                               4294967296,
                               7777777777,
                               123456789012345,
                               1ull << 52,
                               1ull << 63,
                               0xFEDCBA9876543210ull,
                               18446744073709551615ull};

TEST(SameReport, LinuxAndWindowsWriteTheSameBytesForTheSameSeed) {
  for (const std::uint64_t seed : SEEDS) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ScratchFolder onLinux, onWindows;
    ProgramStart start;
    start.arguments = {std::to_string(seed)};
    const ChildResult native = RunProgram(NATIVE_SEEDED_SEMINAR, onLinux.path, start);
    const ChildResult wine =
        UnderWine(Setting("WINDOWS_SEEDED_SEMINAR"), onWindows.path, {std::to_string(seed)});
    EXPECT_EQ(native.exitCode, 0) << native.out << native.err;
    EXPECT_EQ(wine.exitCode, 0) << wine.out << wine.err;
    EXPECT_EQ(wine.out + wine.err, "");
    const std::string linuxReport = ReadFile(onLinux.File(REPORT_NAME));
    const std::string windowsReport = ReadFile(onWindows.File(REPORT_NAME));
    EXPECT_EQ(ReadBack::Of(linuxReport)->Fault(), "");
    // The lecturer's check (lecturer/check.hpp) finds the Windows program's report genuine.
    // It runs the seminar in this process, with the run's arithmetic traps: the test's own
    // floating-point environment is put back after it.
    static ReportCheck check;
    std::fenv_t environment;
    std::fegetenv(&environment);
    CheckReport(windowsReport, check);
    std::fesetenv(&environment);
    EXPECT_EQ(check.verdict, Verdict::GENUINE) << check.line << ": " << check.printed;
    ASSERT_EQ(linuxReport.size(), windowsReport.size());
    // The first line that differs, rather than 14 kB of both.
    if (linuxReport != windowsReport)
      ADD_FAILURE() << FirstDifferingLine(linuxReport, windowsReport, "Linux", "Windows");
  }
}

// The lines of `text` without their line ends, LF or CR LF.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start - (end > start && text[end - 1] == '\r')));
    start = end + 1;
  }
  return lines;
}

// The program's own functions give the same bits on both systems for arguments of every kind
// (any binade, the propagation's range, next to multiples of pi/2, up to the largest finite),
// far more than the reports meet.
TEST(SameFunctions, SinCosSinCosAndArcTanGiveTheSameBitsOnLinuxAndWindows) {
  constexpr int COUNT = 100000;
  ScratchFolder folder;
  ProgramStart start;
  start.arguments = {"trig-bits", std::to_string(COUNT), "20240611"};
  const ChildResult native = RunProgram(NATIVE_PLATFORM_PROBE, folder.path, start);
  const ChildResult wine =
      UnderWine(Setting("WINDOWS_PLATFORM_PROBE"), folder.path, start.arguments);
  ASSERT_EQ(native.exitCode, 0) << native.out.substr(0, 200) << native.err;
  ASSERT_EQ(wine.exitCode, 0) << wine.out.substr(0, 200) << wine.err;
  const std::vector<std::string> onLinux = Lines(native.out), onWindows = Lines(wine.out);
  ASSERT_EQ(onLinux.size(), static_cast<std::size_t>(COUNT));
  ASSERT_EQ(onWindows.size(), onLinux.size());
  int differing = 0;
  for (std::size_t k = 0; k < onLinux.size(); ++k)
    if (onLinux[k] != onWindows[k] && ++differing <= 5)
      ADD_FAILURE() << "argument " << k << ": x, Sin, Cos, SinCos, ArcTan\n  Linux:  " << onLinux[k]
                    << "\n  Windows:" << onWindows[k];
  EXPECT_EQ(differing, 0);
}

// ---- Run-time errors ---------------------------------------------------------------------

TEST(ArithmeticFault, StopsTheWindowsRunWithItsNumberAndPosition) {
  const std::string probe = Setting("WINDOWS_PLATFORM_PROBE");
  for (const ArithmeticFaultCase& c : ARITHMETIC_FAULTS) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const ChildResult run = UnderWine(probe, folder.path, {"fault", c.name});
    EXPECT_EQ(run.exitCode, c.code);
    EXPECT_TRUE(run.out.ends_with("\r\n")) << run.out;
    EXPECT_TRUE(IsRuntimeErrorLine(LinuxLine(run.out), c.code)) << run.out;
    EXPECT_EQ(run.err, "");
    if (c.inThisFile) {
      const std::string line = SourceLineOfMessage(probe, run.out);
      EXPECT_NE(line.find("testing/arithmetic_faults.cpp:"), std::string::npos) << line;
    }
  }
}

TEST(ArithmeticFault, UnderflowAndInexactDoNotStopTheWindowsRun) {
  ScratchFolder folder;
  const ChildResult run = UnderWine(Setting("WINDOWS_PLATFORM_PROBE"), folder.path, {"quiet"});
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(run.out + run.err, "");
}

TEST(ArithmeticPrecision, IsSetTo64BitsOnWindowsWhereverItStarted) {
  ScratchFolder folder;
  EXPECT_EQ(UnderWine(Setting("WINDOWS_PLATFORM_PROBE"), folder.path, {"precision"}).exitCode, 0);
}

// The failed write stops the run with 101, and the position names the line of the program
// that made it: the first buffer fills up while the driver writes its headings.
TEST(FullDisk, StopsTheWindowsRunAtTheFailingWrite) {
  ScratchFolder folder;
  ASSERT_EQ(symlink("/dev/full", folder.File(REPORT_NAME).c_str()), 0);
  const std::string seminar = Setting("WINDOWS_SEMINAR");
  const ChildResult run = UnderWine(seminar, folder.path);
  EXPECT_EQ(run.exitCode, DISK_FULL_ERROR);
  EXPECT_TRUE(IsRuntimeErrorLine(LinuxLine(run.out), DISK_FULL_ERROR)) << run.out;
  EXPECT_EQ(run.err, "");
  const std::string line = SourceLineOfMessage(seminar, run.out);
  EXPECT_NE(line.find("driver/seminar.cpp:"), std::string::npos) << line;
}

// ---- The break ---------------------------------------------------------------------------

// Wine passes SIGINT on as Ctrl-C. The probe says when its guards are armed by a file, so the
// break comes at a known point; Ctrl-Break has no signal of its own under Wine.
TEST(Break, CtrlCEndsTheWindowsRunWith255AndNoMessage) {
  ScratchFolder folder;
  ProgramStart start;
  start.arguments = {Setting("WINDOWS_PLATFORM_PROBE"), "break-wait", "armed"};
  StartedProgram run = StartProgram(Setting("WINE_LOADER"), folder.path, start);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!std::filesystem::exists(folder.File("armed")) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(std::filesystem::exists(folder.File("armed"))) << "the probe did not start";
  ASSERT_EQ(kill(run.pid, SIGINT), 0);
  const ChildResult result = WaitForProgram(run);
  EXPECT_EQ(result.exitCode, BREAK_EXIT_CODE);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
}

// ---- A stop held up by its console --------------------------------------------------------

// The full disk stops the run while its output is a full pipe that nobody reads, and the
// message waits. A break then ends the run within half a second, with the run-time error's
// code; the deadline is far beyond that, only a stop deaf to the break passes it.
TEST(Break, EndsAWindowsStopHeldUpByItsConsoleWithTheRunTimeErrorsCode) {
  ScratchFolder folder;
  ASSERT_EQ(symlink("/dev/full", folder.File(REPORT_NAME).c_str()), 0);
  ProgramStart start;
  start.outputFull = true;
  start.arguments = {Setting("WINDOWS_SEMINAR")};
  StartedProgram run = StartProgram(Setting("WINE_LOADER"), folder.path, start);
  ASSERT_TRUE(AwaitWriteWait(run.pid, STDOUT_FILENO)) << "the stop does not wait for its output";
  ASSERT_EQ(kill(run.pid, SIGINT), 0);
  EXPECT_TRUE(AwaitEnd(run, std::chrono::seconds(5))) << "the stop goes on waiting";
  const ChildResult result = WaitForProgram(run);  // which reads the pipe, should it still wait
  EXPECT_EQ(result.exitCode, DISK_FULL_ERROR);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
}

// ---- A read-only report ------------------------------------------------------------------

// Wine as another user needs a prefix and a server of that user's own: made once, for nobody
// (or this user when it is not root), in a folder that user owns. The server and Wine's own
// services get streams of their own, as the test waits for the end of its runs' streams.
class ReadOnlyReport : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    home = new ScratchFolder;
    programs = new ScratchFolder;
    chmod(home->path.c_str(), 0755);
    chmod(programs->path.c_str(), 0755);
    if (RunningAsRoot() && chown(home->path.c_str(), NOBODY, NOGROUP) != 0) std::abort();
    boot = new ChildResult(AsUser(home->path, "sh",
                                  {"-c",
                                   R"(exec </dev/null >/dev/null 2>&1
            mkdir "$WINEPREFIX" && "$1" --persistent=60 && "$2" wineboot --init)",
                                   "sh", Setting("WINE_SERVER"), Setting("WINE_LOADER")}));
  }
  static void TearDownTestSuite() {
    AsUser(home->path, Setting("WINE_SERVER"), {"--kill"});
    delete boot;
    delete programs;
    delete home;
  }

  // AsUser: `program` run in `folder` by the unprivileged user, with Wine's prefix in `home`.
  static ChildResult AsUser(const std::string& folder, const std::string& program,
                            const std::vector<std::string>& arguments) {
    ProgramStart start;
    if (RunningAsRoot())
      start.arguments = {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "env"};
    start.arguments.insert(
        start.arguments.end(),
        {"HOME=" + home->path, "WINEPREFIX=" + home->path + "/prefix", "WINEDEBUG=-all", program});
    start.arguments.insert(start.arguments.end(), arguments.begin(), arguments.end());
    return RunProgram(RunningAsRoot() ? "setpriv" : "env", folder, start);
  }

  static constexpr uid_t NOBODY = 65534;
  static constexpr gid_t NOGROUP = 65534;
  static ScratchFolder* home;
  static ScratchFolder* programs;
  static ChildResult* boot;
};

ScratchFolder* ReadOnlyReport::home = nullptr;
ScratchFolder* ReadOnlyReport::programs = nullptr;
ChildResult* ReadOnlyReport::boot = nullptr;

TEST_F(ReadOnlyReport, IsLeftUntouchedAndReportedOnWindows) {
  ASSERT_EQ(boot->exitCode, 0) << boot->out << boot->err;
  const std::string seminar = programs->File("seminar.exe");
  std::filesystem::copy_file(Setting("WINDOWS_SEMINAR"), seminar);
  chmod(seminar.c_str(), 0755);

  ScratchFolder folder;
  chmod(folder.path.c_str(), 0777);
  const std::string report = folder.File(REPORT_NAME);
  const std::string old = "an older report\r\n";
  ASSERT_TRUE(WriteFile(report, old));
  ASSERT_EQ(chmod(report.c_str(), 0444), 0);
  struct stat before {};
  ASSERT_EQ(stat(report.c_str(), &before), 0);

  const ChildResult run = AsUser(folder.path, Setting("WINE_LOADER"), {seminar});
  EXPECT_EQ(run.exitCode, 5);  // ERROR_ACCESS_DENIED
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.err.starts_with("seminar: cannot create lect0101.txt: ")) << run.err;
  EXPECT_TRUE(run.err.ends_with("\r\n")) << run.err;

  struct stat after {};
  ASSERT_EQ(stat(report.c_str(), &after), 0);
  EXPECT_EQ(ReadFile(report), old);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

}  // namespace
