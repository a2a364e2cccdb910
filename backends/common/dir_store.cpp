#include "backends/common/dir_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>
#include <sys/stat.h>

#include "platform/text_lines.h"

namespace zv {

namespace {

// Only plain names inside the folder: the game's file names are fixed, but a
// name never walks out of its folder.
bool plain_name(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

std::optional<std::string> slurp(const std::string& path, std::size_t limit) {
  return read_whole_file(path, limit);
}

// A temporary file of write_atomic: "<name>.tmp<pid>"; gives the pid.
std::optional<long> temporary_pid(const std::string& name) {
  const std::size_t at = name.rfind(".tmp");
  if (at == std::string::npos || at == 0 || at + 4 == name.size()) return std::nullopt;
  long pid = 0;
  for (std::size_t i = at + 4; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9' || pid > 100000000) return std::nullopt;
    pid = pid * 10 + (name[i] - '0');
  }
  return pid;
}

// Where a write or removal of `path` lands: the file itself, or, when it is
// a symbolic link, the file the links lead to (which need not exist yet), so
// that a link the player made stays a link. Nothing for a loop of links.
std::optional<std::string> through_links(std::string path) {
  for (int hops = 0; hops < 16; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= to.size()) return std::nullopt;
    to.resize(static_cast<std::size_t>(n));
    path = to.front() == '/' ? to : path.substr(0, path.rfind('/') + 1) + to;
  }
  return std::nullopt;
}

bool write_all(int fd, const std::string& content) {
  const char* p = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

DirStore::DirStore(std::string folder) : folder_(std::move(folder)) {}

std::string DirStore::path(const std::string& name) const { return folder_ + "/" + name; }

bool DirStore::exists(const std::string& name) const {
  struct stat st {};
  return plain_name(name) && ::stat(path(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> DirStore::read(const std::string& name) const {
  if (!plain_name(name)) return std::nullopt;
  return slurp(path(name), kMaxStoredFile);
}

void DirStore::remove_stale_temporaries() {
  DIR* dir = ::opendir(folder_.c_str());
  if (!dir) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    const auto pid = temporary_pid(name);
    if (!pid) continue;
    // Ours cannot be in flight yet; another writer's only while it runs.
    const bool writer_gone = *pid == ::getpid() || (::kill(static_cast<pid_t>(*pid), 0) != 0 && errno == ESRCH);
    if (writer_gone) stale.push_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : stale) ::unlink(path(name).c_str());
}

bool DirStore::write_atomic(const std::string& name, const std::string& content) {
  if (!plain_name(name)) return false;
  const auto target = through_links(path(name));
  if (!target) return false;
  // Beside the file it replaces, for the rename to be atomic.
  const std::string temp = *target + ".tmp" + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = write_all(fd, content) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temp.c_str(), target->c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  const std::string folder = target->substr(0, target->rfind('/'));
  int dir = ::open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool DirStore::remove(const std::string& name) {
  if (!plain_name(name)) return false;
  const auto target = through_links(path(name));
  return target && ::unlink(target->c_str()) == 0;
}

std::optional<std::string> DirAssets::read(const std::string& path) const {
  if (path.find("..") != std::string::npos) return std::nullopt;
  return slurp(folder_ + "/" + path, kMaxAsset);
}

}  // namespace zv
