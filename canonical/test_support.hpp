// Helpers of the canonical tests: building terms by their fields, capturing report text and
// running a piece of code in a child process that may stop the run.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>

#include "canonical/term.hpp"
#include "driver/report.hpp"

// A term by its fields: coefficient; powers of L, G, H; of p, e, s; multipliers of
// u, v, E, h, t; kind. auxExp stays 0.
inline Term MakeTerm(Real coef, std::array<int, 3> moments, std::array<int, 3> factors,
                     std::array<int, 5> angles, char kind) {
  Term t = ZeroTerm;
  for (std::size_t i = 1; i <= 3; ++i) {
    t.momentExp[i] = static_cast<std::int8_t>(moments[i - 1]);
    t.factorExp[i] = static_cast<std::int8_t>(factors[i - 1]);
  }
  for (std::size_t i = 1; i <= 5; ++i) t.angleMult[i] = static_cast<std::int8_t>(angles[i - 1]);
  t.coef = coef;
  t.kind = kind;
  return t;
}

// How GoogleTest shows a term in a failure message.
inline void PrintTo(const Term& t, std::ostream* os) {
  *os << static_cast<double>(t.coef) << " " << t.kind << " aux(";
  for (std::size_t i = 1; i <= 3; ++i) *os << int{t.auxExp[i]} << (i < 3 ? "," : ")");
  *os << " LGH(";
  for (std::size_t i = 1; i <= 3; ++i) *os << int{t.momentExp[i]} << (i < 3 ? "," : ")");
  *os << " pes(";
  for (std::size_t i = 1; i <= 3; ++i) *os << int{t.factorExp[i]} << (i < 3 ? "," : ")");
  *os << " uvEht(";
  for (std::size_t i = 1; i <= 5; ++i) *os << int{t.angleMult[i]} << (i < 5 ? "," : ")");
}

// A fresh folder under the system's temporary directory, removed with the object.
struct TempFolder {
  std::filesystem::path path;

  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "canonical-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The report text that `write` produces.
inline std::string CaptureReport(const std::function<void()>& write) {
  TempFolder folder;
  const auto path = folder.path / "report.txt";
  OpenReport(path.string());
  write();
  CloseReport();
  return ReadFile(path);
}

struct ChildOutcome {
  bool exited = false;  // ended through exit rather than a signal
  int exitCode = -1;
  std::string standardOutput;
};

// Runs `body` in a forked child whose standard output is captured; a body that returns ends
// the child with exit code 0.
inline ChildOutcome RunInChild(const std::function<void()>& body) {
  std::fflush(nullptr);
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) std::abort();
  const pid_t child = fork();
  if (child < 0) std::abort();
  if (child == 0) {
    close(pipeEnds[0]);
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[1]);
    body();
    _exit(0);
  }
  close(pipeEnds[1]);
  ChildOutcome outcome;
  char buffer[256];
  ssize_t got;
  while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
    outcome.standardOutput.append(buffer, static_cast<std::size_t>(got));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  outcome.exited = WIFEXITED(status);
  if (outcome.exited) outcome.exitCode = WEXITSTATUS(status);
  return outcome;
}
