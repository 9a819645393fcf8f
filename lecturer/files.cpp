/*
 * Reads whole files into memory up to a size limit and reports file errors by a false return and a
 * text. The secret reader goes through the same function, then strips the line end and refuses an
 * empty result.
 */
#include "lecturer/files.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
  std::error_code failure;
  const fs::file_status status = fs::status(path, failure);
  if (failure) {
    error = "cannot be read: " + failure.message();
    return false;
  }
  if (fs::is_directory(status)) {
    error = "a folder, not a file";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    error = "not a regular file (a device, a FIFO or a socket)";
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  bytes.clear();
  char chunk[65536];
  // The last read comes up short and ends the loop, but gcount still counts its bytes. Testing the
  // size after each chunk bounds the memory used.
  while (file) {
    file.read(chunk, sizeof chunk);
    bytes.append(chunk, static_cast<std::size_t>(file.gcount()));
    if (bytes.size() > LARGEST_FILE) {
      error = "larger than " + std::to_string(LARGEST_FILE >> 20) + " MiB";
      return false;
    }
  }
  // Reaching the end sets the fail bit too, so bad() is what tells a read error.
  if (file.bad()) {
    error = std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  return true;
}

bool ReadSecret(const std::string& path, std::string& secret, std::string& error) {
  std::string why;
  if (!ReadWholeFile(path, secret, why)) {
    error = "the secret file " + path + ": " + why;
    return false;
  }
  // CR LF is tested first, or its CR would stay in the secret and change the seeds.
  if (secret.ends_with("\r\n"))
    secret.resize(secret.size() - 2);
  else if (secret.ends_with('\n'))
    secret.pop_back();
  if (secret.empty()) {
    error = "the secret file " + path + " is empty: a secret of no bytes protects nothing";
    return false;
  }
  return true;
}
