#pragma once
// One game per data folder: two games on one folder would write the same
// progress and records over each other. The first game holds a lock on
// zorvanta.lock in the folder for as long as it runs (the system lets it go
// when the process ends, however it ends); a second one sees it and stops.
// Taken by main.cpp before any file of the folder is read or written.

#include <string>

namespace zv::sdl {

inline constexpr const char* kLockFile = "zorvanta.lock";

class InstanceLock {
 public:
  // Locks `folder`/zorvanta.lock. A folder where no lock file can be made or
  // opened (none, read-only without one) is not locked: nothing is saved there.
  explicit InstanceLock(const std::string& folder);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True when another game holds the folder.
  bool held_elsewhere() const { return elsewhere_; }

 private:
  int fd_ = -1;
  bool elsewhere_ = false;
};

}  // namespace zv::sdl
