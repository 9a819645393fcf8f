// The AArch64 build under qemu-aarch64, tried from x86-64 Linux where the AArch64 side cannot:
// the same report as the x87 build's for the same seed, byte for byte, and the same bits of the
// program's sine, cosine and arctangent, which SoftReal computes there; the programs linked as
// qemu-aarch64 runs them without an AArch64 root file system, at the addresses they were linked
// for; the positions of SoftReal's faults, which the cross addr2line must find at the formula.
//
// The aarch64 preset's ctest runs it with, in the environment: QEMU_AARCH64 (the emulator),
// AARCH64_SEMINAR, AARCH64_SEEDED_SEMINAR and AARCH64_PLATFORM_PROBE (the three programs of the
// AArch64 build) and AARCH64_ADDR2LINE (aarch64-linux-gnu-addr2line).
#include <elf.h>
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "driver/seminar.hpp"
#include "lecturer/check.hpp"
#include "testing/program_run.hpp"
#include "testing/read_back.hpp"
#include "testing/runtime_error_checks.hpp"

namespace {

// Setting: the value of an environment variable that the aarch64 preset's ctest sets.
std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  EXPECT_NE(value, nullptr) << name << " is not set: run this from the aarch64 build's ctest";
  return value == nullptr ? "" : value;
}

// UnderQemu: the AArch64 program `exe` run by qemu-aarch64 in `folder`.
ChildResult UnderQemu(const std::string& exe, const std::string& folder,
                      std::vector<std::string> arguments = {}) {
  ProgramStart start;
  start.arguments = {exe};
  start.arguments.insert(start.arguments.end(), arguments.begin(), arguments.end());
  return RunProgram(Setting("QEMU_AARCH64"), folder, start);
}

// ---- The same report ---------------------------------------------------------------------

// Seeds small and large, up to the largest; each report draws 86 angles and eccentricities with
// its own seed.
const std::uint64_t SEEDS[] = {0,  1,  2,   3,    5,     7,          11,
                               42, 99, 123, 1000, 65535, 4294967296, 18446744073709551615ull};

TEST(SameReport, X87AndAArch64WriteTheSameBytesForTheSameSeed) {
  for (const std::uint64_t seed : SEEDS) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ScratchFolder onX87, onAArch64;
    ProgramStart start;
    start.arguments = {std::to_string(seed)};
    const ChildResult native = RunProgram(NATIVE_SEEDED_SEMINAR, onX87.path, start);
    const ChildResult emulated =
        UnderQemu(Setting("AARCH64_SEEDED_SEMINAR"), onAArch64.path, {std::to_string(seed)});
    EXPECT_EQ(native.exitCode, 0) << native.out << native.err;
    EXPECT_EQ(emulated.exitCode, 0) << emulated.out << emulated.err;
    EXPECT_EQ(emulated.out + emulated.err, "");
    const std::string x87Report = ReadFile(onX87.File(REPORT_NAME));
    const std::string softReport = ReadFile(onAArch64.File(REPORT_NAME));
    EXPECT_EQ(ReadBack::Of(x87Report)->Fault(), "");
    // The lecturer's check (lecturer/check.hpp) finds the AArch64 program's report genuine.
    // It runs the seminar in this process, with the run's arithmetic traps: the test's own
    // floating-point environment is put back after it.
    static ReportCheck check;
    std::fenv_t environment;
    std::fegetenv(&environment);
    CheckReport(softReport, check);
    std::fesetenv(&environment);
    EXPECT_EQ(check.verdict, Verdict::GENUINE) << check.line << ": " << check.printed;
    ASSERT_EQ(x87Report.size(), softReport.size());
    // The first line that differs, rather than 14 kB of both.
    if (x87Report != softReport)
      ADD_FAILURE() << FirstDifferingLine(x87Report, softReport, "x87", "AArch64");
  }
}

// The lines of `text` without their line ends.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The program's own functions give the same bits in SoftReal as on the x87 for arguments of
// every kind (any binade, the propagation's range, next to multiples of pi/2, up to the largest
// finite), far more than the reports meet; MPFR, their reference on x86-64, has no AArch64
// package here.
TEST(SameFunctions, SinCosSinCosAndArcTanGiveTheSameBitsOnX87AndAArch64) {
  constexpr int COUNT = 100000;
  ScratchFolder folder;
  ProgramStart start;
  start.arguments = {"trig-bits", std::to_string(COUNT), "20240611"};
  const ChildResult native = RunProgram(NATIVE_PLATFORM_PROBE, folder.path, start);
  const ChildResult emulated =
      UnderQemu(Setting("AARCH64_PLATFORM_PROBE"), folder.path, start.arguments);
  ASSERT_EQ(native.exitCode, 0) << native.out.substr(0, 200) << native.err;
  ASSERT_EQ(emulated.exitCode, 0) << emulated.out.substr(0, 200) << emulated.err;
  const std::vector<std::string> onX87 = Lines(native.out), onAArch64 = Lines(emulated.out);
  ASSERT_EQ(onX87.size(), static_cast<std::size_t>(COUNT));
  ASSERT_EQ(onAArch64.size(), onX87.size());
  int differing = 0;
  for (std::size_t k = 0; k < onX87.size(); ++k)
    if (onX87[k] != onAArch64[k] && ++differing <= 5)
      ADD_FAILURE() << "argument " << k << ": x, Sin, Cos, SinCos, ArcTan\n  x87:    " << onX87[k]
                    << "\n  AArch64:" << onAArch64[k];
  EXPECT_EQ(differing, 0);
}

// ---- The program files -------------------------------------------------------------------

// What the ELF header and the program headers of a program file say.
struct ElfProgram {
  int type = -1;             // ET_EXEC: linked for fixed addresses; ET_DYN: position independent
  int machine = -1;          // EM_AARCH64
  bool interpreter = false;  // a PT_INTERP: the dynamic loader, from the root file system
  bool dynamic = false;      // a PT_DYNAMIC: shared libraries to load
  std::uint64_t lowest = ~0ull;  // the lowest address of a PT_LOAD segment
};

ElfProgram ReadElfProgram(const std::string& path) {
  const std::string file = ReadFile(path);
  ElfProgram program;
  Elf64_Ehdr header{};
  if (file.size() < sizeof header) return program;
  std::memcpy(&header, file.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
    return program;
  program.type = header.e_type;
  program.machine = header.e_machine;
  for (int k = 0; k < header.e_phnum; ++k) {
    Elf64_Phdr segment{};
    const std::size_t at = header.e_phoff + static_cast<std::size_t>(k) * header.e_phentsize;
    if (at + sizeof segment > file.size()) break;
    std::memcpy(&segment, file.data() + at, sizeof segment);
    program.interpreter |= segment.p_type == PT_INTERP;
    program.dynamic |= segment.p_type == PT_DYNAMIC;
    if (segment.p_type == PT_LOAD && segment.p_vaddr < program.lowest)
      program.lowest = segment.p_vaddr;
  }
  return program;
}

// Each program is statically linked for fixed addresses: qemu-aarch64 then needs neither the
// dynamic loader nor shared libraries of AArch64, and the program's load address (ImageBase)
// is 0, so that the position of a run-time error is the address addr2line reads, below 2^32 as
// the message's eight hexadecimal digits need.
TEST(ProgramFiles, AreStaticAArch64ProgramsLinkedForFixedAddresses) {
  for (const char* name : {"AARCH64_SEMINAR", "AARCH64_SEEDED_SEMINAR", "AARCH64_PLATFORM_PROBE"}) {
    SCOPED_TRACE(name);
    const ElfProgram program = ReadElfProgram(Setting(name));
    EXPECT_EQ(program.machine, EM_AARCH64);
    EXPECT_EQ(program.type, ET_EXEC);
    EXPECT_FALSE(program.interpreter);
    EXPECT_FALSE(program.dynamic);
    EXPECT_LT(program.lowest, 1ull << 32);
  }
}

// ---- Run-time errors ---------------------------------------------------------------------

// An arithmetic fault of the AArch64 probe, as its own table has it (`platform_probe faults`):
// SoftReal's, which the software finds itself (AArch64 traps no floating-point exception).
struct ProbeFault {
  std::string name;
  int code = 0;
  int line = 0;  // of its formula in testing/arithmetic_faults.cpp
};

std::vector<ProbeFault> ProbeFaults(const std::string& probe) {
  ScratchFolder folder;
  const ChildResult list = UnderQemu(probe, folder.path, {"faults"});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  std::vector<ProbeFault> faults;
  std::istringstream lines(list.out);
  for (ProbeFault fault; lines >> fault.name >> fault.code >> fault.line;) faults.push_back(fault);
  return faults;
}

// Each fault stops the run with its number, and the cross addr2line finds the message's
// position in the formula's own line: the position is the call of the operation's slow path,
// inlined into the formula's function, whose frame is the outermost that `addr2line -i` names.
TEST(ArithmeticFault, StopsTheAArch64RunWithItsNumberAndTheFormulasLine) {
  const std::string probe = Setting("AARCH64_PLATFORM_PROBE");
  const std::vector<ProbeFault> faults = ProbeFaults(probe);
  // Division by zero, overflow, zero by zero, the square root of -1, the narrowing overflow.
  ASSERT_EQ(faults.size(), 5u);
  for (const ProbeFault& c : faults) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.name.starts_with("soft-real-"));
    ScratchFolder folder;
    const ChildResult run = UnderQemu(probe, folder.path, {"fault", c.name});
    EXPECT_EQ(run.exitCode, c.code);
    EXPECT_TRUE(IsRuntimeErrorLine(run.out, c.code)) << run.out;
    EXPECT_EQ(run.err, "");
    ASSERT_GT(c.line, 0);
    const std::string line =
        OutermostSourceLineAt(probe, ErrorPosition(run.out), Setting("AARCH64_ADDR2LINE"));
    EXPECT_TRUE(NamesLine(line, "testing/arithmetic_faults.cpp", c.line)) << line;
  }
}

}  // namespace
