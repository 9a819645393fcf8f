// Inside the platform layer: the report file and the console on POSIX descriptors, which glibc
// (posix.cpp) and wasi-libc (wasi.cpp) offer alike; descriptors.cpp implements the operations
// of platform.hpp that the two systems share. Each system's file gives the two hooks below.
#pragma once

#include "platform/platform.hpp"

// DISCARD: the handle of no descriptor that takes every write and sends it nowhere, the null
// device of a system that has none (WASI). No descriptor is negative, and NO_FILE is -1.
inline constexpr FileHandle DISCARD = -2;

// LockReport: waits until the open regular file `fd` is locked for this run alone, which it
// stays until `fd` is closed; returns at once on a file system without locks, and on a system
// without them (WASI, where every run has a folder of its own).
void LockReport(int fd);

// ConsoleGivesUp: whether WriteToConsole gives up the rest of its text rather than write it
// to `fd` now (on POSIX systems, once a request to end has come during a stop and the stream
// does not take a write at once).
bool ConsoleGivesUp(int fd);
