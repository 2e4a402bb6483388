#pragma once
// Runs a program of the build as a user would, from a shell, and keeps what it printed.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"

namespace testsupport {

struct ProgramResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr
  bool Has(const std::string& text) const { return output.find(text) != std::string::npos; }
};

inline ProgramResult RunProgram(const std::string& program, const std::string& args) {
  TempDir out;
  const auto file = out.path() / "output.txt";
  const std::string command = "'" + program + "' " + args + " >'" + file.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  ProgramResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.output = ReadFile(file);
  return result;
}

// A program left running, its output going to a file, for tests that signal it.
class RunningProgram {
 public:
  RunningProgram(const std::string& program, std::vector<std::string> args) {
    file_ = out_.path() / "output.txt";
    args.insert(args.begin(), program);
    // Everything the child needs is made before the fork: it only opens and execs.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string file = file_.string();
    pid_ = fork();
    if (pid_ == 0) {
      int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~RunningProgram() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  std::string output() const { return ReadFile(file_); }
  bool WaitForOutput(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(20)) const {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (output().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  void Signal(int signal) const { kill(pid_, signal); }
  // The exit code (128 + signal when a signal ended it); -1 when it is still running
  // after the limit.
  int Wait(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  TempDir out_;
  std::filesystem::path file_;
  pid_t pid_ = -1;
  bool exited_ = false;
};

}  // namespace testsupport
