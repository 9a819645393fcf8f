// What the run asks of its operating system for the report file and the standard streams,
// beyond plain opening, writing and closing.
#pragma once

inline constexpr const char* NULL_DEVICE = "/dev/null";

// MakeStandardStreamsValid: gives each closed standard descriptor (input, output, error) a
// stand-in, so that no file opened later takes its place: the null device, or where that cannot
// be opened a pipe with no other end (reads give end of file, writes fail and are lost). When
// not even a pipe can be made, no descriptor above the standard ones is free and the run stops
// with the error number of that failure.
[[gnu::noinline]] void MakeStandardStreamsValid();

// LockAndEmptyReport: waits until the open report `fd` is locked for this run alone (a run that
// shares the folder keeps it until its report is closed; the lock goes with the descriptor),
// then empties it. A file that is not a regular one (a FIFO, a device) is neither locked nor
// emptied, as it cannot be; a file system without locks leaves the file unlocked. Returns 0, or
// the error number when the file cannot be emptied.
int LockAndEmptyReport(int fd);
