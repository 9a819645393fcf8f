// Test support: scratch folders and runs in a child process (the built program, or a piece of
// the test itself), with everything the child left: exit code, standard output and error.
//
//   ScratchFolder folder;
//   ChildResult run = RunSeminarIn(folder.path);
//   std::string report = ReadFile(folder.File(REPORT_NAME));
//
// Plain POSIX underneath (fork, exec, pipes: program_run.cpp), or on Windows CreateProcess and
// pipes (program_run_windows.cpp); the calls are meant for a single-threaded test process such
// as a GoogleTest binary.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What a finished child left behind.
struct ChildResult {
  int exitCode = -1;  // its exit code; -1 when a signal ended it
  int signal = 0;     // the signal that ended it; 0 when it exited
  std::string out;    // everything it wrote on standard output
  std::string err;    // everything it wrote on standard error
};

// StartGate: holds the programs started through it (ProgramStart::gate) just before they are
// executed, until Open releases them all at once.
struct StartGate {
#ifdef _WIN32
  mutable std::vector<void*> held;  // the programs' first threads, created suspended
#else
  int held = -1;      // the programs wait for the end of file on this pipe end
  int released = -1;  // its other end, closed by Open
#endif

  StartGate();
  ~StartGate();
  StartGate(const StartGate&) = delete;
  StartGate& operator=(const StartGate&) = delete;

  void Open();
};

// How to start a program.
struct ProgramStart {
  std::vector<std::string> arguments;  // after the program's own name
  std::string input;                   // given on standard input, which is then closed
  // Start with SIGINT blocked and already pending, so that it is delivered the moment the
  // program unblocks it: a break request at a known point, without races. POSIX only: on
  // Windows the start fails with exit code 127.
  bool breakPending = false;
  // Run as an unprivileged user. Under root the program runs as nobody/nogroup through
  // setpriv (a copy of it, in a folder of its own that nobody can reach), and the working
  // folder is opened to everyone (mode 0777); under any other user it runs as that user. On
  // Windows it changes nothing: no user there, administrators included, writes a read-only
  // file.
  bool unprivileged = false;
  // Standard descriptors (STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO: 0, 1, 2) that the program
  // finds closed, as the shell's <&-, >&- and 2>&- leave them (on Windows: without a handle);
  // what it would write there is lost.
  std::vector<int> closedStreams;
  // When set, the program waits at this gate until it opens.
  const StartGate* gate = nullptr;
  // Standard output is a pipe that is already full when the program starts and that the test
  // reads only in WaitForProgram: a write there waits until then, as into a pipe whose reader
  // has stopped reading. The result's output is what the program wrote, without the bytes that
  // filled the pipe. POSIX only: on Windows the start fails with exit code 127.
  bool outputFull = false;
};

// ScratchFolder: a new empty folder under the system's temporary folder, removed with
// everything in it when the object goes.
struct ScratchFolder {
  std::string path;

  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // File: the path of `name` inside the folder.
  std::string File(std::string_view name) const;
};

// RunProgram: runs `program` (a path, or a name looked up in PATH) with `folder` as its
// working folder and waits for it. In a cross build's tests a program of the target is run by
// the emulator (qemu-aarch64), the build machine's own programs (sh, strace) as they are. SIGINT,
// SIGPIPE and SIGXFSZ start at their defaults and no signal is blocked (but see breakPending). When
// the program cannot be started, the result has exit code 127 and the reason on err.
ChildResult RunProgram(const std::string& program, const std::string& folder,
                       const ProgramStart& start = {});

// A program started by StartProgram that runs on until WaitForProgram. One that goes without
// being waited for is killed and reaped, so that a failed assertion leaves no process behind.
struct StartedProgram {
  pid_t pid = -1;  // on Windows the process id
  // The parent's ends of the program's standard streams, the input still to give, and the
  // copy of the program of an unprivileged run under root.
#ifdef _WIN32
  void* process = nullptr;  // its handle; none when it could not be started
  void *input = nullptr, *output = nullptr, *error = nullptr;
  std::string startFailure;  // then why, for the standard error of the result
#else
  int input = -1, output = -1, error = -1;
#endif
  std::string inputText;
  std::size_t outputFilled = 0;  // the bytes that filled the output pipe before the start
  std::unique_ptr<ScratchFolder> programCopy;

  StartedProgram() = default;
  StartedProgram(StartedProgram&& other) noexcept;
  StartedProgram& operator=(StartedProgram&& other) noexcept;
  ~StartedProgram();
};

// StartProgram, WaitForProgram: RunProgram in two steps, so that the test can act on the
// program while it runs, or start many at once.
StartedProgram StartProgram(const std::string& program, const std::string& folder,
                            const ProgramStart& start = {});
ChildResult WaitForProgram(StartedProgram& program);

#ifndef _WIN32
// ProgramCommand: the words that start `program` (a path) where the test names it to another
// program, such as strace, unshare or prlimit: the program alone, or in a cross build's tests,
// where `program` is one of the target's, the emulator and the program (see RunProgram).
std::vector<std::string> ProgramCommand(const std::string& program);

// AwaitEnd: waits until `program` has ended, without reading its output or reaping it; false
// when it still runs after `timeout`. WaitForProgram then gives its result.
bool AwaitEnd(const StartedProgram& program, std::chrono::milliseconds timeout);

// AwaitWriteWait: waits until the process `pid` is blocked in a write to the file of its
// descriptor `fd`, through that descriptor or a copy of it (Wine writes through copies), as
// /proc/PID/syscall shows; false when it has ended, or not begun to wait within `timeout`.
bool AwaitWriteWait(pid_t pid, int fd,
                    std::chrono::milliseconds timeout = std::chrono::seconds(30));
#endif

// RunInChild: runs `body` in a forked copy of this process and waits for it; the child exits
// with 0 when `body` returns. Use it for code that ends the process (RuntimeError, traps).
// Test assertions inside `body` are not seen by the parent: report through the exit code or
// the output instead. Windows has no fork: there the child is a new run of the test program
// for the same test, which goes through the test up to this call (what the test printed or
// asserted there is lost, and earlier calls of RunInChild give it an empty result) and then
// runs `body` alone; the body may use what the test computed before the call and the scratch
// folders it made, as the child has the same ones.
ChildResult RunInChild(const std::function<void()>& body);

// ReadFile: the whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// WriteFile: creates or replaces a file with `content`; false when that fails.
bool WriteFile(const std::string& path, std::string_view content);

// RunningAsRoot: whether this process has the effective user id 0 (on Windows: false).
bool RunningAsRoot();

// TestProgramPath: the path of the running test executable (for addr2line).
std::string TestProgramPath();

#ifdef SEMINAR_PROGRAM
// RunSeminarIn: runs the built seminar program in `folder`.
inline ChildResult RunSeminarIn(const std::string& folder, const ProgramStart& start = {}) {
  return RunProgram(SEMINAR_PROGRAM, folder, start);
}
#endif
