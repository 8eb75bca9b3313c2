// Runs a program and reports its peak resident memory, which a process
// forked from a large interpreter cannot measure: the fork's copy of the
// interpreter would count.
//
//   etcross_peak_rss LIMIT_BYTES PROGRAM [ARGS...]
// Sets the address-space limit, runs PROGRAM with the same standard files,
// and prints "STATUS MAXRSS_KIB" on standard output.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const rlim_t limit = std::strtoull(argv[1], nullptr, 10);
  const pid_t pid = fork();
  if (pid == 0) {
    const struct rlimit rl = {limit, limit};
    setrlimit(RLIMIT_AS, &rl);
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return 2;
  const int code =
      WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf("%d %ld\n", code, usage.ru_maxrss);
  return 0;
}
