// A test program for the platform layer: each case, named by the first argument, does one
// thing that a test checks from outside the process, on the program's own system or under
// Wine.
//
//   platform_probe echo CODE TEXT  copies standard input to standard output, writes TEXT and a
//                                  line end on standard error and exits with CODE
//   platform_probe folder          writes the current folder and a line end on standard output
//   platform_probe fault NAME      arms the run guards and commits the arithmetic fault NAME
//                                  (testing/arithmetic_faults.hpp); the run-time error ends it
//   platform_probe quiet           arms them, underflows and rounds; exits with 0
//   platform_probe precision       starts the x87 unit at 53 bits, arms the run guards and exits
//                                  with 0 when it then computes with 64
//   platform_probe break-wait FILE arms them, creates FILE and waits a minute for a break
//                                  request, which ends it with 255; exits with 0 when none came
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <thread>

#include "driver/run_guard.hpp"
#include "testing/arithmetic_faults.hpp"

namespace {

int Usage() {
  std::fputs(
      "usage: platform_probe echo CODE TEXT | folder | fault NAME | quiet | precision | "
      "break-wait FILE\n",
      stderr);
  return 2;
}

int Echo(std::string_view codeText, const char* text) {
  int code = 0;
  if (std::from_chars(codeText.data(), codeText.data() + codeText.size(), code).ec != std::errc{})
    return Usage();
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;)
    std::fwrite(chunk, 1, got, stdout);
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", text);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view what = argc > 1 ? argv[1] : "";
  if (what == "echo" && argc == 4) return Echo(argv[2], argv[3]);
  if (what == "folder" && argc == 2) {
    std::printf("%s\n", std::filesystem::current_path().string().c_str());
    return 0;
  }
  if (what == "fault" && argc == 3) {
    const ArithmeticFaultCase* fault = FindArithmeticFault(argv[2]);
    if (fault == nullptr) return Usage();
    InstallRunGuards();
    fault->fault();
    DeliverPendingFaults();
    return 0;
  }
  if (what == "quiet" && argc == 2) {
    InstallRunGuards();
    QuietArithmetic();
    DeliverPendingFaults();
    return 0;
  }
  if (what == "precision" && argc == 2) {
    SetX87DoublePrecision();
    if (KeepsTheSixtyFourthBit()) return 3;  // the start at 53 bits did not take
    InstallRunGuards();
    return KeepsTheSixtyFourthBit() ? 0 : 1;
  }
  if (what == "break-wait" && argc == 3) {
    InstallRunGuards();
    std::ofstream(argv[2]).put('\n');
    std::this_thread::sleep_for(std::chrono::minutes(1));
    return 0;
  }
  return Usage();
}
