// The files that the lecturer's programs read: a report, the class list, the secret.
#pragma once

#include <cstddef>
#include <string>

// The most that is read of one file: a report has 13,980 bytes, a class list of thousands a
// few hundred kilobytes.
inline constexpr std::size_t LARGEST_FILE = std::size_t{256} << 20;

// ReadWholeFile: the bytes of the regular file `path` into `bytes`, or false with `error`
// saying why not: it does not exist, it is a folder or something else than a regular file
// (a FIFO, which would wait for a writer, a device), it cannot be read (the system's words),
// it is larger than LARGEST_FILE.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

// ReadSecret: the course's secret, the bytes of the file `path` without its one trailing line
// end (LF or CR LF), or false with `error`, which names the file but never what it holds; an
// empty secret is refused.
bool ReadSecret(const std::string& path, std::string& secret, std::string& error);
