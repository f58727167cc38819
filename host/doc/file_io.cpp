// Whole-file reads and atomic writes; see file_io.h.
#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vlhost {

static std::string Errno() { return std::strerror(errno); }

bool ReadWholeFile(const std::string& path, size_t maxBytes, std::string* data, std::string* error) {
  // Non-blocking, so that opening a FIFO without a writer returns and is
  // refused below instead of waiting; reads of regular files ignore it.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *error = Errno();
    return false;
  }
  struct stat st = {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "not a regular file";
    ::close(fd);
    return false;
  }
  if (size_t(st.st_size) > maxBytes) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "file is too large (%.1f MB; the limit is %zu MB)",
                  double(st.st_size) / (1024.0 * 1024.0), maxBytes / (1024 * 1024));
    *error = buf;
    ::close(fd);
    return false;
  }
  data->resize(size_t(st.st_size));
  size_t got = 0;
  while (got < data->size()) {
    ssize_t n = ::read(fd, data->data() + got, data->size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = n < 0 ? Errno() : "file changed while it was read";
      ::close(fd);
      return false;
    }
    got += size_t(n);
  }
  ::close(fd);
  return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string* error) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) {
    *error = "no file name";
    return false;
  }
  std::string tmp = (dir.empty() ? std::string() : dir + "/") + "." + base + ".XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    *error = "cannot write in " + (dir.empty() ? std::string("/") : dir) + ": " + Errno();
    return false;
  }
  size_t put = 0;
  bool ok = true;
  while (ok && put < data.size()) {
    ssize_t n = ::write(fd, data.data() + put, data.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else put += size_t(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (!ok) *error = "write failed: " + Errno();
  // mkstemp makes the file private; give it the usual permissions.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  if (::close(fd) != 0 && ok) {
    ok = false;
    *error = "write failed: " + Errno();
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    *error = "cannot replace the file: " + Errno();
  }
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

}  // namespace vlhost
