#include "driver/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "common/join.h"

namespace etcross {
namespace {

struct FileIdentity {
  bool exists = false;
  dev_t dev = 0;  // of the file, or of its folder when it does not exist
  ino_t ino = 0;
  std::string base;  // last name of a file that does not exist
};

FileIdentity Identify(const std::string& path) {
  FileIdentity id;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    return id;
  }
  const auto slash = path.find_last_of('/');
  std::string dir =
      slash == std::string::npos ? "." : path.substr(0, slash + 1);
  id.base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (::stat(dir.c_str(), &st) == 0) {
    id.dev = st.st_dev;
    id.ino = st.st_ino;
  } else {
    id.base = path;  // no such folder: the open fails anyway
  }
  return id;
}

std::string CannotOpen(const std::string& name, const char* reason) {
  return Join({"cannot open '", name, "': ", reason});
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  const FileIdentity x = Identify(a);
  const FileIdentity y = Identify(b);
  return x.exists == y.exists && x.dev == y.dev && x.ino == y.ino &&
         x.base == y.base;
}

bool OpenRunFiles(const std::string& DATA1, const std::string& OUT1,
                  RunFiles& files, std::string* error) {
  // Without O_NONBLOCK a FIFO would hold the run at the open; it is then
  // refused below as not a regular file.
  const int fd =
      ::open(DATA1.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) {
    *error = CannotOpen(DATA1, std::strerror(errno));
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    *error = CannotOpen(DATA1, "not a regular file");
    return false;
  }
  files.input.Attach(fd, true);

  const std::array<const char*, 6> fixed = {kDailyName,    kElementsName,
                                            kSolarName,    kEtrsEtosName,
                                            kKm82EtosName, kNegdataName};
  if (SameFile(OUT1, DATA1)) {
    *error = CannotOpen(OUT1, "it is the weather input file");
    return false;
  }
  for (const char* name : fixed) {
    if (SameFile(name, DATA1)) {
      *error = CannotOpen(name, "it is the weather input file");
      return false;
    }
    if (SameFile(OUT1, name)) {
      *error = CannotOpen(OUT1, Join({"it is the file ", name}).c_str());
      return false;
    }
  }

  OutputFile* outputs[] = {&files.report,          &files.daily.daily,
                           &files.daily.elements,  &files.daily.solar,
                           &files.daily.etrs_etos, &files.daily.km82_etos,
                           &files.negdata};
  const std::string names[] = {OUT1,        kDailyName,    kElementsName,
                               kSolarName,  kEtrsEtosName, kKm82EtosName,
                               kNegdataName};
  for (std::size_t k = 0; k < std::size(outputs); ++k) {
    if (!outputs[k]->Open(names[k])) {
      *error = CannotOpen(names[k], std::strerror(errno));
      return false;
    }
  }
  return true;
}

}  // namespace etcross
