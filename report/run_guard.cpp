#include "report/run_guard.hpp"

#include <cstring>
#include <string_view>

#include "platform/platform.hpp"
#include "real/real.hpp"
#include "real/real_fault.hpp"

namespace {

// Every arithmetic fault, a trap of the processor's or one that the software kind of Real finds
// itself, becomes the run-time error of its kind at the operation's position.
[[noreturn]] void OnArithmeticFault(RealFault fault, const void* position) {
  switch (fault) {
    case RealFault::DIVISION_BY_ZERO:
      RuntimeError(DIVISION_BY_ZERO_ERROR, position);
    case RealFault::RESULT_OVERFLOW:
      RuntimeError(OVERFLOW_ERROR, position);
    case RealFault::INVALID_OPERATION:
      break;
  }
  RuntimeError(INVALID_OPERATION_ERROR, position);
}

void PutHex4(char* out, unsigned value) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  for (int i = 3; i >= 0; --i, value >>= 4) out[i] = HEX[value & 0xF];
}

}  // namespace

int RuntimeErrorText(int code, std::uintptr_t offset, char* out) {
  char* o = out;
  constexpr std::string_view LEAD = "Runtime error ";
  std::memcpy(o, LEAD.data(), LEAD.size());
  o += LEAD.size();
  // Three digits at least; a larger error number of the system is written whole.
  char digits[10];
  int count = 0;
  // Digits come out lowest first and are copied back in reverse: 5 gives 5, 0, 0 and prints as
  // 005.
  for (auto number = static_cast<unsigned>(code); number != 0 || count < 3; number /= 10)
    digits[count++] = static_cast<char>('0' + number % 10);
  while (count > 0) *o++ = digits[--count];
  std::memcpy(o, " at ", 4);
  o += 4;
  // Only the low 32 bits of the offset are shown: 0xABCDEF becomes 00AB:CDEF.
  PutHex4(o, static_cast<unsigned>(offset >> 16) & 0xFFFF);
  o[4] = ':';
  PutHex4(o + 5, static_cast<unsigned>(offset) & 0xFFFF);
  o += 9;
  *o++ = '.';
  const std::size_t lineEnd = std::strlen(CONSOLE_LINE_END);
  std::memcpy(o, CONSOLE_LINE_END, lineEnd);
  o += lineEnd;
  // No terminating zero is written, so a caller needs this length.
  return static_cast<int>(o - out);
}

void RuntimeError(int code, const void* position) {
  // Only what a fault handler may call: this also runs inside one.
  BeginStop(code);
  char message[RUNTIME_ERROR_TEXT_CAPACITY];
  const auto address = reinterpret_cast<std::uintptr_t>(position);
  const int length = RuntimeErrorText(code, address - ImageBase(), message);
  WriteToConsole(ConsoleStream::STANDARD_OUTPUT, message, static_cast<std::size_t>(length));
  EndProcess(code);
}

void DeliverPendingFaults() { DeliverPendingRealFaults(); }

void InstallRunGuards() {
  InstallPlatformGuards(OnArithmeticFault);
  SetRealFaultHandler(OnArithmeticFault);
}
