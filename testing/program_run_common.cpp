// The test support's program runs where they are the same on every system: a run in its two
// steps, and whole files read and written.
#include <fstream>
#include <iterator>

#include "testing/program_run.hpp"

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool WriteFile(const std::string& path, std::string_view content) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(content.data(), static_cast<std::streamsize>(content.size()));
  return static_cast<bool>(file.flush());
}

ChildResult RunProgram(const std::string& program, const std::string& folder,
                       const ProgramStart& start) {
  StartedProgram started = StartProgram(program, folder, start);
  return WaitForProgram(started);
}
