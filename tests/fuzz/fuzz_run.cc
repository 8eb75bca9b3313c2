// Arbitrary bytes as the weather input file of a whole run, in a scratch
// folder of the fuzzer's own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "driver/program.h"
#include "driver/run.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char name[] = "/tmp/etcross_fuzz_run_XXXXXX";
  if (mkdtemp(name) == nullptr || chdir(name) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::FILE* in = std::fopen("input.dat", "wb");
  if (in == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, in);
  std::fclose(in);
  etcross::LineSource console;
  console.AttachText("input.dat report.txt\n");
  etcross::OutputFile console_out;
  console_out.Open("console.out");
  std::FILE* err = std::fopen("/dev/null", "w");
  const int status = etcross::RunDialogue(console, console_out, err);
  std::fclose(err);
  if (status < 0 || status > 2) std::abort();
  return 0;
}
