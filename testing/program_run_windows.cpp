// The test support's runs of programs on Windows: CreateProcess with pipes for the three
// standard streams. RunInChild, which needs fork, has no Windows twin; the tests that use it
// are built on POSIX systems only.
#include <windows.h>

#include <filesystem>
#include <random>
#include <thread>

#include "testing/program_run.hpp"

namespace {

// One argument as the C runtime's parser reads it back: quoted when it holds a blank or a
// quote, with backslashes doubled before a quote and at the end.
std::string Quoted(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos)
    return argument;
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}

struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
};

// A pipe whose end `childEnd` (the read or the write end) the child inherits.
Pipe MakePipe(HANDLE Pipe::*childEnd) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  Pipe pipe;
  if (!CreatePipe(&pipe.read, &pipe.write, &inherit, 0)) std::abort();
  HANDLE parentEnd = childEnd == &Pipe::read ? pipe.write : pipe.read;
  SetHandleInformation(parentEnd, HANDLE_FLAG_INHERIT, 0);
  return pipe;
}

void CloseOnce(HANDLE& handle) {
  if (handle != nullptr) CloseHandle(handle);
  handle = nullptr;
}

void ReadAll(HANDLE from, std::string& into) {
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(from, chunk, sizeof chunk, &got, nullptr) && got > 0) into.append(chunk, got);
}

}  // namespace

ChildResult RunProgram(const std::string& program, const std::string& folder,
                       const ProgramStart& start) {
  ChildResult result;
  if (start.breakPending) {
    // Windows has no signal to hold back; a break at a known point needs other means.
    result.exitCode = 127;
    result.err = "a pending break cannot be arranged for a program on Windows\n";
    return result;
  }
  // `unprivileged` needs nothing here: no user of Windows, administrators included, writes a
  // file that is marked read-only.
  std::string commandLine = Quoted(program);
  for (const std::string& argument : start.arguments) commandLine += " " + Quoted(argument);

  Pipe in = MakePipe(&Pipe::read), out = MakePipe(&Pipe::write), err = MakePipe(&Pipe::write);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.read;
  startup.hStdOutput = out.write;
  startup.hStdError = err.write;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, folder.c_str(), &startup, &process);
  const DWORD startError = GetLastError();
  CloseOnce(in.read);
  CloseOnce(out.write);
  CloseOnce(err.write);
  if (!started) {
    CloseOnce(in.write);
    CloseOnce(out.read);
    CloseOnce(err.read);
    result.exitCode = 127;
    result.err = "cannot execute " + program + ": error " + std::to_string(startError) + "\n";
    return result;
  }
  CloseHandle(process.hThread);

  // One thread per stream keeps a chatty child from blocking on a full pipe.
  std::thread outReader(ReadAll, out.read, std::ref(result.out));
  std::thread errReader(ReadAll, err.read, std::ref(result.err));
  std::thread feeder([&] {
    for (std::size_t fed = 0; fed < start.input.size();) {
      DWORD sent = 0;
      if (!WriteFile(in.write, start.input.data() + fed,
                     static_cast<DWORD>(start.input.size() - fed), &sent, nullptr))
        break;  // the child does not read its input
      fed += sent;
    }
    CloseOnce(in.write);
  });
  feeder.join();
  outReader.join();
  errReader.join();
  CloseOnce(out.read);
  CloseOnce(err.read);

  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  result.exitCode = static_cast<int>(code);
  return result;
}

ScratchFolder::ScratchFolder() {
  std::random_device entropy;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (;;) {
    const std::filesystem::path candidate = base / ("seminar-test-" + std::to_string(entropy()));
    std::error_code error;
    if (std::filesystem::create_directory(candidate, error)) {
      path = candidate.string();
      return;
    }
    if (error) std::abort();  // not merely taken
  }
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // A read-only file would stop remove_all on Windows.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ignored))
    SetFileAttributesA(entry.path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
  std::filesystem::remove_all(path, ignored);
}

std::string ScratchFolder::File(std::string_view name) const {
  return path + "\\" + std::string(name);
}

bool RunningAsRoot() { return false; }

std::string TestProgramPath() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return std::string(path, length);
}
