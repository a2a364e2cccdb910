#pragma once
// A fresh folder under the system's temporary folder, removed with its
// content when the object goes: the data folder of a scripted run, and of
// every test that needs files.

#include <string>

namespace zv {

class TempDir {
 public:
  // path() is "" when no folder could be made.
  explicit TempDir(const std::string& prefix = "zorvanta-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& content) const;
  std::string read(const std::string& name) const;  // "" when missing
  bool exists(const std::string& name) const;

 private:
  std::string path_;
};

// The tests' name for it.
namespace testing {
using zv::TempDir;
}  // namespace testing

}  // namespace zv
