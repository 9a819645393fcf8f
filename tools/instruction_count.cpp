// Counts the user-space instructions that a program executes, exactly, by single-stepping it
// under ptrace, and divides them among the parts of the run: start-up and exit (everything
// outside main), the argument reduction of the sines and cosines (where it has a function of
// its own), the sines and cosines, the arctangent, the accurate path of all three, the rest of
// the arithmetic, formatting of numbers and writing of the report.
//
// Valgrind cannot serve here: it computes x87 instructions in 64-bit doubles, so under it
// the seminar's iterations run on different values (Newton at large anomalies runs into its
// cap) and its instruction counts describe another computation.
//
//   instruction_count [--functions N] PROGRAM [ARGUMENT...]
//
// The program must be linked statically (so that its symbol table names every function at
// its run-time address); it runs in the current directory with the arguments given (for
// example testing/seeded_seminar with a seed, whose run is the same at every count).
#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/personality.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

struct Function {
  std::uint64_t start;
  std::uint64_t end;
  std::string name;
};

// The function symbols of a non-relocatable ELF file, sorted by address.
std::vector<Function> ReadFunctions(const char* path) {
  std::vector<Function> functions;
  const int fd = open(path, O_RDONLY);
  if (fd < 0) return functions;
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    close(fd);
    return functions;
  }
  void* mapped =
      mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (mapped == MAP_FAILED) return functions;
  const auto* base = static_cast<const unsigned char*>(mapped);
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(base);
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(base + header->e_shoff);
  for (int s = 0; s < header->e_shnum; ++s) {
    if (sections[s].sh_type != SHT_SYMTAB) continue;
    const auto* symbols = reinterpret_cast<const Elf64_Sym*>(base + sections[s].sh_offset);
    const char* names =
        reinterpret_cast<const char*>(base + sections[sections[s].sh_link].sh_offset);
    const std::size_t count = sections[s].sh_size / sizeof(Elf64_Sym);
    for (std::size_t n = 0; n < count; ++n)
      if (ELF64_ST_TYPE(symbols[n].st_info) == STT_FUNC && symbols[n].st_value != 0)
        functions.push_back({symbols[n].st_value, symbols[n].st_value + symbols[n].st_size,
                             names + symbols[n].st_name});
  }
  munmap(mapped, static_cast<std::size_t>(info.st_size));
  std::sort(functions.begin(), functions.end(),
            [](const Function& a, const Function& b) { return a.start < b.start; });
  return functions;
}

const Function* FunctionAt(const std::vector<Function>& functions, std::uint64_t address) {
  auto after = std::upper_bound(functions.begin(), functions.end(), address,
                                [](std::uint64_t a, const Function& f) { return a < f.start; });
  if (after == functions.begin()) return nullptr;
  const Function& f = *(after - 1);
  return address < std::max(f.end, f.start + 1) ? &f : nullptr;
}

bool Contains(std::string_view name, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts)
    if (name.find(part) != std::string_view::npos) return true;
  return false;
}

enum Part {
  START_AND_EXIT,
  REDUCTION,
  SIN_COS,
  ARC_TAN,
  ACCURATE,
  ARITHMETIC,
  FORMATTING,
  WRITING,
  PART_COUNT
};
constexpr const char* PART_NAMES[PART_COUNT] = {
    "start-up and exit", "argument reduction", "sine and cosine", "arctangent",
    "accurate path",     "other arithmetic",   "formatting",      "writing"};

bool Is(std::string_view name, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (name == n) return true;
  return false;
}

Part PartOf(std::string_view name) {
  // The elementary functions (trig/): the accurate path first, whose names share parts with
  // the fast ones (the first rung's fixed-point templates mangle as 5FixedI..., the run-time
  // rung's name LongFixed). The fast reduction below 2^20 is inlined in the sine and cosine;
  // above, it has a function of its own.
  if (Contains(name,
               {"Accurate",        "OnLadder",           "Climb",         "Rung",
                "InflatedBound",   "SinValue",           "CosValue",      "ArcTanValue",
                "SinOrCosOfFixed", "TaylorSum",          "TimesZ",        "SinCosOfFixed",
                "SinOfQuadrant",   "RoundFixed",         "RoundSigned",   "MultiplyByReal",
                "5FixedI",         "ReduceExactly",      "__udivti3",     "__umodti3",
                "HalfPiBelow",     "ReciprocalOfHalfPi", "LongConstants", "ArcTanOfReciprocal",
                "LongFixed"}))
    return ACCURATE;
  if (Contains(name, {"ReduceArgument", "ReduceLargeArgument", "TwoOverPiBits", "rem_pio2",
                      "__scalbn", "__floor"}))
    return REDUCTION;
  if (Contains(name, {"ArcTan"})) return ARC_TAN;
  if (Contains(name, {"SinOrCosKernel", "SinCosKernel", "FastSinOrCos", "SinOrCos"}) ||
      Is(name, {"_Z3Sine", "_Z3Cose", "_Z6SinCoseReS_", "_Z3Sin8SoftReal", "_Z3Cos8SoftReal",
                "_Z6SinCos8SoftRealRS_S0_"}))
    return SIN_COS;
  if (Contains(name, {"RoundTo18Digits", "Put18Digits"})) return FORMATTING;
  if (Contains(name, {"FixedPointText", "to_chars", "printf", "mpn_", "hack_digit", "_IO_str",
                      "__strchrnul", "_IO_default_xsputn", "_IO_old_init", "_IO_init",
                      "_IO_no_init", "_IO_setb", "__guess_grouping", "__printf_buffer", "__mbrtowc",
                      "_nl_", "nl_langinfo", "strncpy", "strlen"}))
    return FORMATTING;
  if (Contains(name, {"Write", "PutField", "PutBlanks", "Flush", "Put", "memcpy", "memmove",
                      "__libc_write", "__write"}))
    return WRITING;
  return ARITHMETIC;
}

// Fail: says what failed, with the system's reason, and ends the count with exit code 1.
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "instruction_count: %s: %s\n", what, std::strerror(errno));
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  int shown = 0;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "--functions") == 0) {
    shown = static_cast<int>(std::strtol(argv[2], nullptr, 10));
    first = 3;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: %s [--functions N] PROGRAM [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  const char* program = argv[first];
  const std::vector<Function> functions = ReadFunctions(program);
  if (functions.empty()) {
    std::fprintf(stderr, "instruction_count: no function symbols in %s\n", program);
    return 1;
  }
  const Function* mainFunction = nullptr;
  for (const Function& f : functions)
    if (f.name == "main") mainFunction = &f;

  const pid_t child = fork();
  if (child < 0) Fail("fork");
  if (child == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
    if (personality(ADDR_NO_RANDOMIZE) == -1) _exit(126);
    execv(program, argv + first);
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) Fail("waitpid");
  if (!WIFSTOPPED(status)) {
    std::fprintf(stderr, "instruction_count: %s did not start under ptrace (exit status %d)\n",
                 program, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 1;
  }

  std::unordered_map<std::uint64_t, std::uint64_t> byAddress;
  std::uint64_t total = 0;
  std::uint64_t outsideMain = 0;
  bool inMain = false;
  bool mainDone = false;
  std::uint64_t mainReturnSp = 0;
  int pendingSignal = 0;  // a signal the program met, handed on with the next step
  while (true) {
    user_regs_struct regs{};
    if (ptrace(PTRACE_GETREGS, child, nullptr, &regs) != 0) Fail("ptrace(PTRACE_GETREGS)");
    ++total;
    if (!inMain && !mainDone && mainFunction != nullptr && regs.rip == mainFunction->start) {
      inMain = true;
      mainReturnSp = regs.rsp + 8;  // the stack pointer once main has returned
    } else if (inMain && regs.rsp >= mainReturnSp &&
               FunctionAt(functions, regs.rip) != mainFunction &&
               (FunctionAt(functions, regs.rip) == nullptr ||
                FunctionAt(functions, regs.rip)->name.find("libc_start") != std::string::npos)) {
      inMain = false;
      mainDone = true;
    }
    if (inMain)
      ++byAddress[regs.rip];
    else
      ++outsideMain;
    if (ptrace(PTRACE_SINGLESTEP, child, nullptr,
               reinterpret_cast<void*>(static_cast<std::uintptr_t>(pendingSignal))) != 0)
      Fail("ptrace(PTRACE_SINGLESTEP)");
    if (waitpid(child, &status, 0) != child) Fail("waitpid");
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    pendingSignal = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
  }

  std::uint64_t parts[PART_COUNT] = {};
  parts[START_AND_EXIT] = outsideMain;
  std::unordered_map<const Function*, std::uint64_t> byFunction;
  for (const auto& [address, count] : byAddress) {
    const Function* f = FunctionAt(functions, address);
    byFunction[f] += count;
    parts[f != nullptr ? PartOf(f->name) : ARITHMETIC] += count;
  }

  std::printf("%llu instructions, exit status %d\n", static_cast<unsigned long long>(total),
              WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  for (int p = 0; p < PART_COUNT; ++p)
    std::printf("  %-20s %10llu  %5.1f%%\n", PART_NAMES[p],
                static_cast<unsigned long long>(parts[p]),
                100.0 * static_cast<double>(parts[p]) / static_cast<double>(total));
  if (shown > 0) {
    std::vector<std::pair<const Function*, std::uint64_t>> sorted(byFunction.begin(),
                                                                  byFunction.end());
    std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.second > b.second; });
    for (int n = 0; n < shown && n < static_cast<int>(sorted.size()); ++n)
      std::printf("  %10llu  %-18s %s\n", static_cast<unsigned long long>(sorted[n].second),
                  sorted[n].first ? PART_NAMES[PartOf(sorted[n].first->name)] : "?",
                  sorted[n].first ? sorted[n].first->name.c_str() : "?");
  }
  return 0;
}
