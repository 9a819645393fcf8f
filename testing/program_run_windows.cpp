// The test support's runs of programs on Windows: CreateProcess with pipes for the three
// standard streams; a gate holds programs created suspended. Without fork, RunInChild runs
// the same test again in a new process of the test program, which does what the test does up
// to that call and then only the body.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <thread>
#include <utility>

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

// A pipe whose end `childEnd` (the read or the write end) the program inherits.
Pipe MakePipe(HANDLE Pipe::*childEnd) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  Pipe pipe;
  if (!CreatePipe(&pipe.read, &pipe.write, &inherit, 0)) std::abort();
  HANDLE parentEnd = childEnd == &Pipe::read ? pipe.write : pipe.read;
  SetHandleInformation(parentEnd, HANDLE_FLAG_INHERIT, 0);
  return pipe;
}

void CloseOnce(void*& handle) {
  if (handle != nullptr) CloseHandle(handle);
  handle = nullptr;
}

void ReadAll(HANDLE from, std::string& into) {
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(from, chunk, sizeof chunk, &got, nullptr) && got > 0) into.append(chunk, got);
}

// Feeds the input and collects both outputs until the program closes them, then waits for its
// end. One thread per stream keeps a chatty program from blocking on a full pipe.
ChildResult Collect(StartedProgram& program) {
  ChildResult result;
  if (program.process == nullptr) {  // it could not be started
    result.exitCode = 127;
    result.err = std::exchange(program.startFailure, {});
    return result;
  }
  std::thread outReader(ReadAll, program.output, std::ref(result.out));
  std::thread errReader(ReadAll, program.error, std::ref(result.err));
  const std::string& input = program.inputText;
  for (std::size_t fed = 0; fed < input.size();) {
    DWORD sent = 0;
    if (!WriteFile(program.input, input.data() + fed, static_cast<DWORD>(input.size() - fed), &sent,
                   nullptr))
      break;  // the program does not read its input
    fed += sent;
  }
  CloseOnce(program.input);
  outReader.join();
  errReader.join();
  CloseOnce(program.output);
  CloseOnce(program.error);

  WaitForSingleObject(program.process, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(program.process, &code);
  CloseOnce(program.process);
  program.pid = -1;
  result.exitCode = static_cast<int>(code);
  return result;
}

void KillAndReap(StartedProgram& program) {
  TerminateProcess(program.process, 1);
  Collect(program);
}

// ---- RunInChild ----

// The test's child, when this process is one: which call of RunInChild in which test it is to
// make, the pipes for that body's output and error, and the scratch folders the test had made
// by then. Given in the environment as "test|call|output|error|folder|folder...".
constexpr const char* CHILD_ROLE = "SEMINAR_RUN_IN_CHILD";

struct ChildRole {
  bool active = false;
  std::string test;
  int call = 0;
  HANDLE output = nullptr, error = nullptr;
  std::vector<std::string> folders;
};

const ChildRole& Role() {
  static const ChildRole role = [] {
    ChildRole found;
    const char* text = std::getenv(CHILD_ROLE);
    if (text == nullptr) return found;
    std::vector<std::string> parts;
    std::istringstream fields(text);
    for (std::string part; std::getline(fields, part, '|');) parts.push_back(part);
    if (parts.size() < 4) std::abort();
    found.active = true;
    found.test = parts[0];
    found.call = std::stoi(parts[1]);
    found.output = reinterpret_cast<HANDLE>(std::stoull(parts[2]));
    found.error = reinterpret_cast<HANDLE>(std::stoull(parts[3]));
    found.folders.assign(parts.begin() + 4, parts.end());
    return found;
  }();
  return role;
}

// What the running test has done so far: its calls of RunInChild and its scratch folders.
struct TestSoFar {
  const testing::TestInfo* test = nullptr;
  int calls = 0;
  std::vector<std::string> folders;
};

TestSoFar& CurrentTest() {
  static TestSoFar current;
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  if (test != current.test) current = {test, 0, {}};
  return current;
}

std::string FullName(const testing::TestInfo& test) {
  return std::string(test.test_suite_name()) + "." + test.name();
}

// In the child: the body's standard output and error become the parent's pipes, in binary
// mode as on POSIX; then the body, and the end of the process.
[[noreturn]] void BeTheChild(const std::function<void()>& body) {
  std::fflush(nullptr);
  SetStdHandle(STD_OUTPUT_HANDLE, Role().output);
  SetStdHandle(STD_ERROR_HANDLE, Role().error);
  _dup2(_open_osfhandle(reinterpret_cast<std::intptr_t>(Role().output), _O_BINARY), 1);
  _dup2(_open_osfhandle(reinterpret_cast<std::intptr_t>(Role().error), _O_BINARY), 2);
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
  body();
  std::fflush(nullptr);
  TerminateProcess(GetCurrentProcess(), 0);
  std::abort();
}

}  // namespace

ChildResult RunInChild(const std::function<void()>& body) {
  TestSoFar& test = CurrentTest();
  if (test.test == nullptr) std::abort();  // only a test can be run again
  const int call = test.calls++;
  if (Role().active) {
    if (call == Role().call && FullName(*test.test) == Role().test) BeTheChild(body);
    return {};  // an earlier call, whose result only the parent has
  }

  // The child writes the body's output into these pipes, and the rest of the run into NUL.
  Pipe out = MakePipe(&Pipe::write), err = MakePipe(&Pipe::write);
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE nowhere =
      CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                  OPEN_EXISTING, 0, nullptr);
  std::string role = FullName(*test.test) + "|" + std::to_string(call) + "|" +
                     std::to_string(reinterpret_cast<std::uintptr_t>(out.write)) + "|" +
                     std::to_string(reinterpret_cast<std::uintptr_t>(err.write));
  for (const std::string& folder : test.folders) role += "|" + folder;
  std::string commandLine = Quoted(TestProgramPath()) + " " +
                            Quoted("--gtest_filter=" + FullName(*test.test)) +
                            " --gtest_also_run_disabled_tests";

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = startup.hStdOutput = startup.hStdError = nowhere;
  PROCESS_INFORMATION process{};
  SetEnvironmentVariableA(CHILD_ROLE, role.c_str());
  const BOOL created = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &startup, &process);
  SetEnvironmentVariableA(CHILD_ROLE, nullptr);
  CloseHandle(nowhere);
  CloseOnce(out.write);
  CloseOnce(err.write);
  StartedProgram child;
  if (created) {
    CloseHandle(process.hThread);
    child.pid = static_cast<pid_t>(process.dwProcessId);
    child.process = process.hProcess;
    child.output = out.read;
    child.error = err.read;
  } else {
    CloseOnce(out.read);
    CloseOnce(err.read);
    child.startFailure = "cannot run the test again: error " + std::to_string(GetLastError());
  }
  return Collect(child);
}

StartGate::StartGate() = default;

StartGate::~StartGate() { Open(); }

void StartGate::Open() {
  for (void* thread : held) {
    ResumeThread(thread);
    CloseHandle(thread);
  }
  held.clear();
}

StartedProgram::StartedProgram(StartedProgram&& other) noexcept { *this = std::move(other); }

StartedProgram& StartedProgram::operator=(StartedProgram&& other) noexcept {
  if (this == &other) return *this;
  if (process != nullptr) KillAndReap(*this);
  pid = std::exchange(other.pid, -1);
  process = std::exchange(other.process, nullptr);
  input = std::exchange(other.input, nullptr);
  output = std::exchange(other.output, nullptr);
  error = std::exchange(other.error, nullptr);
  startFailure = std::move(other.startFailure);
  inputText = std::move(other.inputText);
  outputFilled = std::exchange(other.outputFilled, 0);
  programCopy = std::move(other.programCopy);
  return *this;
}

StartedProgram::~StartedProgram() {
  if (process != nullptr) KillAndReap(*this);
}

StartedProgram StartProgram(const std::string& program, const std::string& folder,
                            const ProgramStart& start) {
  StartedProgram started;
  if (start.breakPending) {
    // Windows has no signal to hold back for a break at a known point.
    started.startFailure = "a pending break cannot be arranged on Windows\n";
    return started;
  }
  if (start.outputFull) {
    // A pipe of Windows cannot be filled without blocking the test.
    started.startFailure = "a full output pipe cannot be arranged on Windows\n";
    return started;
  }
  std::string commandLine = Quoted(program);
  for (const std::string& argument : start.arguments) commandLine += " " + Quoted(argument);

  Pipe in = MakePipe(&Pipe::read), out = MakePipe(&Pipe::write), err = MakePipe(&Pipe::write);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.read;
  startup.hStdOutput = out.write;
  startup.hStdError = err.write;
  HANDLE* const streams[] = {&startup.hStdInput, &startup.hStdOutput, &startup.hStdError};
  for (const int closed : start.closedStreams) *streams[closed] = nullptr;
  PROCESS_INFORMATION process{};
  const BOOL created = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                      start.gate != nullptr ? CREATE_SUSPENDED : 0, nullptr,
                                      folder.c_str(), &startup, &process);
  const DWORD createError = GetLastError();
  CloseOnce(in.read);
  CloseOnce(out.write);
  CloseOnce(err.write);
  if (!created) {
    CloseOnce(in.write);
    CloseOnce(out.read);
    CloseOnce(err.read);
    started.startFailure =
        "cannot execute " + program + ": error " + std::to_string(createError) + "\n";
    return started;
  }
  started.pid = static_cast<pid_t>(process.dwProcessId);
  started.process = process.hProcess;
  started.input = in.write;
  started.output = out.read;
  started.error = err.read;
  started.inputText = start.input;
  if (start.gate != nullptr)
    start.gate->held.push_back(process.hThread);
  else
    CloseHandle(process.hThread);
  return started;
}

ChildResult WaitForProgram(StartedProgram& program) { return Collect(program); }

ScratchFolder::ScratchFolder() {
  // The test's child uses the folders that the test had made when it called RunInChild.
  TestSoFar& test = CurrentTest();
  if (Role().active && test.folders.size() < Role().folders.size()) {
    path = Role().folders[test.folders.size()];
    test.folders.push_back(path);
    return;
  }
  std::random_device entropy;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (;;) {
    const std::filesystem::path candidate = base / ("seminar-test-" + std::to_string(entropy()));
    std::error_code error;
    if (std::filesystem::create_directory(candidate, error)) {
      path = candidate.string();
      test.folders.push_back(path);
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
