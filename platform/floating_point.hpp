// The floating-point units' control, the same on every system: the x87 unit and SSE are set
// alike by their own control registers, the x87 one also to its full 64-bit precision.
#pragma once

#include <xmmintrin.h>

#include <cstdint>

// The exceptions that trap, as bits of the x87 control word: invalid operation, division by
// zero, overflow. MXCSR holds the same masks seven bits higher and its flags in bits 0 to 5.
inline constexpr std::uint16_t TRAPPED_EXCEPTIONS = 0x01 | 0x04 | 0x08;
inline constexpr std::uint16_t X87_PRECISION_CONTROL = 0x0300;  // 11: 64-bit mantissa
inline constexpr std::uint16_t X87_ROUNDING_CONTROL = 0x0C00;   // 00: to nearest
inline constexpr unsigned SSE_FLAGS = 0x003F;
inline constexpr unsigned SSE_ROUNDING_CONTROL = 0x6000;  // 00: to nearest
inline constexpr unsigned SSE_FLUSH_TO_ZERO = 0x8000;
inline constexpr unsigned SSE_DENORMALS_ARE_ZERO = 0x0040;

// ArmFloatingPointTraps: clears the pending exceptions of both units and sets them to round to
// nearest with denormals kept, the x87 unit to 64-bit precision (a Windows runtime may leave
// it at 53), and division by zero, overflow and invalid operation to trap; underflow, inexact
// and denormal operands stay quiet.
inline void ArmFloatingPointTraps() {
  std::uint16_t control = 0;
  __asm__ volatile("fnclex\n\tfnstcw %0" : "=m"(control));
  control = static_cast<std::uint16_t>(((control & ~X87_ROUNDING_CONTROL) | X87_PRECISION_CONTROL) &
                                       ~TRAPPED_EXCEPTIONS);
  __asm__ volatile("fldcw %0" : : "m"(control));

  unsigned csr = _mm_getcsr();
  csr &= ~(SSE_FLAGS | SSE_ROUNDING_CONTROL | SSE_FLUSH_TO_ZERO | SSE_DENORMALS_ARE_ZERO);
  csr &= ~(unsigned{TRAPPED_EXCEPTIONS} << 7);
  _mm_setcsr(csr);
}
