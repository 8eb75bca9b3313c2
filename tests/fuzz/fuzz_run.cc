// Arbitrary bytes as the weather input file of a whole run, in a scratch
// folder of the fuzzer's own. The first bytes choose a fault: a write of
// one output or the input's reads failing after some bytes, and a run of
// blanks that makes the first record's line longer than the line limit.
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "input/delimited_text.h"
#include "run/output_files.h"
#include "run/run.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char name[] = "/tmp/etcross_fuzz_run_XXXXXX";
  if (mkdtemp(name) == nullptr || chdir(name) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  etcross::RunOptions options;
  options.input = "input.dat";
  options.report = "report.txt";
  // The daily lines on a writer thread for half of the inputs, and the
  // tables and the page (whose rows that thread then writes) for a third.
  options.writer_thread = size % 2 == 1 ? etcross::WriterThread::kAlways
                                        : etcross::WriterThread::kNever;
  options.csv = options.html = size % 3 == 0;
  // A delimited file needs its site; undefined days left out for a fifth
  // of the fixed-layout inputs too.
  const std::string_view first(reinterpret_cast<const char*>(data), size);
  // A seventh with the site given whatever the file is: a header is then
  // looked for past a preamble, and a fixed-layout file refused.
  if (etcross::IsDelimitedHeader(first.substr(0, first.find('\n'))) ||
      size % 7 == 0) {
    options.have_site = true;
    options.site = {40.5, -105.0, 1500.0, 2.0, 3.0};
    options.missing = "-9999,NO RECORD";
    // A header with an hour or a time column: an hourly file, on a zone of
    // the database for half of them, a fixed offset for the others.
    std::string header(first.substr(0, first.find('\n')));
    for (char& c : header) c = static_cast<char>(std::tolower(c));
    if (header.find("hour") != std::string::npos ||
        header.rfind("time", 0) == 0) {
      options.time_zone = size % 2 == 0 ? "America/Los_Angeles" : "UTC-08:00";
      options.site.have_long = true;
      options.hour_ending = size % 7 == 0;
    }
  }
  options.skip_undefined = size % 5 == 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  if (size >= 4 && data[0] == 0xfa) {
    // 0xfa, what fails, and a byte count in units of 64 bytes.
    const std::size_t which = data[1] % (etcross::kOutputTable.size() + 2);
    const std::int64_t after = (data[2] | (data[3] << 8)) * 64;
    options.fault_errno = EIO;
    if (which < etcross::kOutputTable.size()) {
      options.fail_write_path =
          etcross::OutputPath(etcross::kOutputTable[which], options);
      options.fail_write_after = after;
    } else if (which == etcross::kOutputTable.size()) {
      options.fail_read_after = after;
    } else {
      const std::size_t second_nl = text.find('\n', text.find('\n', 4) + 1);
      if (second_nl != std::string::npos) {
        text.insert(second_nl + 1, std::string(70000, ' '));
      }
    }
    text.erase(0, 4);
  }
  std::FILE* in = std::fopen("input.dat", "wb");
  if (in == nullptr) std::abort();
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), in);
  std::fclose(in);
  std::FILE* err = std::fopen("/dev/null", "w");
  const int status = etcross::RunStation(options, nullptr, err);
  std::fclose(err);
  if (status < 0 || status > 3) std::abort();
  // No temporary file outlives a run.
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    if (entry.path().filename().string().front() == '.') std::abort();
  }
  return 0;
}
