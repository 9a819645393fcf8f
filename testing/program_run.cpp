#include "testing/program_run.hpp"

#include <elf.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>
#include <utility>

namespace {

struct Pipe {
  int read = -1;
  int write = -1;
};

Pipe MakePipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    std::perror("pipe2");
    std::abort();
  }
  return {fds[0], fds[1]};
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// In the child: the pipe ends become its standard streams.
void AttachStreams(Pipe& in, Pipe& out, Pipe& err) {
  dup2(in.read, STDIN_FILENO);
  dup2(out.write, STDOUT_FILENO);
  dup2(err.write, STDERR_FILENO);
}

// ElfMachine: the processor of the ELF program file `path` (its e_machine: EM_X86_64,
// EM_AARCH64); -1 when it is no ELF file or cannot be read, as a name that PATH resolves.
int ElfMachine(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  Elf64_Ehdr header{};
  const ssize_t got = read(fd, &header, sizeof header);
  close(fd);
  if (got < static_cast<ssize_t>(sizeof header) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
    return -1;
  return header.e_machine;  // at the same place in the 32-bit header
}

// NeedsEmulator: whether `executable` is a program of this test's own processor that the
// kernel cannot execute by itself: in a cross build's tests, which run under an emulator
// (SEMINAR_EMULATOR, qemu-aarch64) that makes no use of binfmt_misc. The emulator passes the
// test's execve on to the build machine's kernel, which runs the build machine's programs (sh,
// setpriv, strace, addr2line) as they are, and the emulator itself for the target's.
#ifdef SEMINAR_EMULATOR
bool NeedsEmulator(const std::string& executable) {
  // Under the emulator /proc/self/exe is the emulated program, this test.
  static const int TARGET = ElfMachine("/proc/self/exe");
  return TARGET >= 0 && ElfMachine(executable) == TARGET;
}
#endif

// WriteCallNumber: the number of the system call write on the processor `machine` (an ELF
// e_machine), as /proc/PID/syscall shows it for a process of that processor's program; -1
// when it is none of these. A program under the emulator is the emulator's process, whose
// calls are those of the build machine.
long WriteCallNumber(int machine) {
  switch (machine) {
    case EM_X86_64:
      return 1;
    case EM_AARCH64:
      return 64;
    default:
      return -1;
  }
}

// In the parent, after the fork: the child's ends of its streams are its own.
StartedProgram Started(pid_t pid, Pipe& in, Pipe& out, Pipe& err, std::string_view input) {
  CloseFd(in.read);
  CloseFd(out.write);
  CloseFd(err.write);
  if (input.empty()) CloseFd(in.write);
  StartedProgram started;
  started.pid = pid;
  started.input = in.write;
  started.output = out.read;
  started.error = err.read;
  started.inputText = input;
  return started;
}

#ifdef SEMINAR_EMULATOR
// DropEmulatorLines: removes from `err` the lines that the emulator itself writes when a signal
// whose default action dumps core ends its program ("qemu: uncaught target signal 8 (Floating
// point exception) - core dumped"), wherever in the child's tree it ran; a program run by the
// kernel itself ends by the signal without a word. The signal is in the result all the same.
void DropEmulatorLines(std::string& err) {
  const std::string_view words = "qemu: uncaught target signal ";
  for (std::size_t at = err.find(words); at != std::string::npos; at = err.find(words, at)) {
    if (at > 0 && err[at - 1] != '\n') {
      at += words.size();
      continue;
    }
    const std::size_t end = err.find('\n', at);
    err.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
  }
}
#endif

// In the parent: feeds the input and collects both outputs until the child closes them, then
// waits for its end. Polling all three keeps a chatty child from blocking on a full pipe.
ChildResult Collect(StartedProgram& child) {
  Pipe in{-1, child.input}, out{child.output, -1}, err{child.error, -1};
  const std::string_view input = child.inputText;
  const pid_t pid = child.pid;
  const std::size_t filled = std::exchange(child.outputFilled, 0);
  child.input = child.output = child.error = -1;
  child.pid = -1;

  // A child that does not read its input must not kill the test with SIGPIPE.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);

  ChildResult result;
  std::size_t fed = 0;
  while (out.read >= 0 || err.read >= 0) {
    pollfd fds[3] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}, {in.write, POLLOUT, 0}};
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    char chunk[4096];
    for (int k = 0; k < 2; ++k) {
      if (fds[k].revents == 0) continue;
      const ssize_t got = read(fds[k].fd, chunk, sizeof chunk);
      if (got > 0) {
        (k == 0 ? result.out : result.err).append(chunk, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        CloseFd(k == 0 ? out.read : err.read);
      }
    }
    if (fds[2].revents != 0) {
      const ssize_t sent = write(in.write, input.data() + fed, input.size() - fed);
      if (sent > 0) fed += static_cast<std::size_t>(sent);
      if (sent < 0 || fed == input.size()) CloseFd(in.write);
    }
  }
  CloseFd(in.write);
  sigaction(SIGPIPE, &previous, nullptr);
  result.out.erase(0, filled);
#ifdef SEMINAR_EMULATOR
  DropEmulatorLines(result.err);
#endif

  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

// Fills the pipe whose write end is `fd` to the brim; returns the number of bytes it took. The
// end is non-blocking only meanwhile: the flag belongs to the pipe's open file, which the
// program shares.
std::size_t FillPipe(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const std::string block(4096, '#');
  std::size_t filled = 0;
  for (std::size_t size = block.size(); size > 0;) {
    const ssize_t written = write(fd, block.data(), size);
    if (written > 0) {
      filled += static_cast<std::size_t>(written);
    } else if (errno == EAGAIN) {
      size /= 2;  // the last page of the pipe may still take a shorter write
    } else {
      std::perror("write");
      std::abort();
    }
  }
  fcntl(fd, F_SETFL, flags);
  return filled;
}

pid_t ForkOrDie() {
  std::fflush(nullptr);  // nothing buffered may be written twice
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    std::abort();
  }
  return pid;
}

void ResetSignal(int number) {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigaction(number, &standard, nullptr);
}

[[noreturn]] void ExecFailed(const char* program) {
  const int error = errno;
  const char* reason = std::strerror(error);
  std::string message = std::string("cannot execute ") + program + ": " + reason + "\n";
  ssize_t ignored = write(STDERR_FILENO, message.data(), message.size());
  (void)ignored;
  _exit(127);
}

void KillAndReap(StartedProgram& child) {
  kill(child.pid, SIGKILL);
  Collect(child);
}

// In the child: waits until the gate opens. Its own copy of the gate's other end is closed
// first, or the end of file would never come.
void PassGate(const StartGate& gate) {
  close(gate.released);
  char byte;
  while (read(gate.held, &byte, 1) < 0 && errno == EINTR) {
  }
}

}  // namespace

StartGate::StartGate() {
  const Pipe ends = MakePipe();
  held = ends.read;
  released = ends.write;
}

StartGate::~StartGate() {
  CloseFd(held);
  CloseFd(released);
}

void StartGate::Open() { CloseFd(released); }

StartedProgram::StartedProgram(StartedProgram&& other) noexcept { *this = std::move(other); }

StartedProgram& StartedProgram::operator=(StartedProgram&& other) noexcept {
  if (this == &other) return *this;
  if (pid > 0) KillAndReap(*this);
  pid = std::exchange(other.pid, -1);
  input = std::exchange(other.input, -1);
  output = std::exchange(other.output, -1);
  error = std::exchange(other.error, -1);
  inputText = std::move(other.inputText);
  outputFilled = std::exchange(other.outputFilled, 0);
  programCopy = std::move(other.programCopy);
  return *this;
}

StartedProgram::~StartedProgram() {
  if (pid > 0) KillAndReap(*this);
}

StartedProgram StartProgram(const std::string& program, const std::string& folder,
                            const ProgramStart& start) {
  // Under root an unprivileged run needs a copy of the program that nobody can reach, wherever
  // the build tree lies, and a working folder that nobody may write in.
  std::unique_ptr<ScratchFolder> copyFolder;
  std::string executable = program;
  std::vector<std::string> words;
  if (start.unprivileged && RunningAsRoot()) {
    copyFolder = std::make_unique<ScratchFolder>();
    chmod(copyFolder->path.c_str(), 0755);
    executable = copyFolder->File(std::filesystem::path(program).filename().string());
    std::error_code error;
    std::filesystem::copy_file(program, executable, error);
    chmod(executable.c_str(), 0755);
    chmod(folder.c_str(), 0777);
    words = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
  }
  const std::vector<std::string> command = ProgramCommand(executable);
  words.insert(words.end(), command.begin(), command.end());
  words.insert(words.end(), start.arguments.begin(), start.arguments.end());

  // Everything the child needs is built before the fork.
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  Pipe in = MakePipe(), out = MakePipe(), err = MakePipe();
  const std::size_t filled = start.outputFull ? FillPipe(out.write) : 0;
  const pid_t pid = ForkOrDie();
  if (pid == 0) {
    AttachStreams(in, out, err);
    for (const int fd : start.closedStreams) close(fd);
    if (start.gate != nullptr) PassGate(*start.gate);
    if (chdir(folder.c_str()) != 0) ExecFailed(folder.c_str());
    ResetSignal(SIGINT);
    ResetSignal(SIGPIPE);
    ResetSignal(SIGXFSZ);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (start.breakPending) {
      sigset_t breakSet;
      sigemptyset(&breakSet);
      sigaddset(&breakSet, SIGINT);
      sigprocmask(SIG_BLOCK, &breakSet, nullptr);
      raise(SIGINT);  // stays pending through exec, blocked as it is
    }
    execvp(argv[0], argv.data());
    ExecFailed(argv[0]);
  }
  StartedProgram started = Started(pid, in, out, err, start.input);
  started.programCopy = std::move(copyFolder);
  started.outputFilled = filled;
  return started;
}

ChildResult WaitForProgram(StartedProgram& program) { return Collect(program); }

std::vector<std::string> ProgramCommand(const std::string& program) {
#ifdef SEMINAR_EMULATOR
  if (NeedsEmulator(program)) return {SEMINAR_EMULATOR, program};
#endif
  return {program};
}

bool AwaitEnd(const StartedProgram& program, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(program.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == program.pid)
      return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool AwaitWriteWait(pid_t pid, int fd, std::chrono::milliseconds timeout) {
  const std::string proc = "/proc/" + std::to_string(pid);
  const long writeCall = WriteCallNumber(ElfMachine(proc + "/exe"));
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    std::error_code gone;
    const std::filesystem::path file =
        std::filesystem::read_symlink(proc + "/fd/" + std::to_string(fd), gone);
    // "1 0xa 0x7ffd5e2a1b60 0x21 ...": the system call's number (write is 1 on x86-64) and its
    // arguments, the descriptor first.
    std::istringstream call(ReadFile(proc + "/syscall"));
    long number = -1;
    std::string descriptor;
    if (call >> number >> descriptor && number == writeCall && !file.empty()) {
      const std::string written =
          proc + "/fd/" + std::to_string(std::stoi(descriptor, nullptr, 16));
      if (std::filesystem::read_symlink(written, gone) == file) return true;
    }
    const std::string stat = ReadFile(proc + "/stat");
    const auto name = stat.rfind(')');
    if (name == std::string::npos || name + 2 >= stat.size() || stat[name + 2] == 'Z') return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

ChildResult RunInChild(const std::function<void()>& body) {
  Pipe in = MakePipe(), out = MakePipe(), err = MakePipe();
  const pid_t pid = ForkOrDie();
  if (pid == 0) {
    AttachStreams(in, out, err);
    body();
    std::fflush(nullptr);
    _exit(0);
  }
  StartedProgram started = Started(pid, in, out, err, {});
  return Collect(started);
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "seminar-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  path = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

std::string ScratchFolder::File(std::string_view name) const {
  return path + "/" + std::string(name);
}

bool RunningAsRoot() { return geteuid() == 0; }

std::string TestProgramPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }
