#pragma once
// FileStore on a folder of the file system: the headless driver, the desktop
// game and the web build's test hooks use it.
// Writes go to a temporary file in the same folder, are flushed to disk and
// renamed over the old file, so a crash leaves the old content or the new.
// A name that is a symbolic link is written (and removed) through it: the
// link stays, and so does a loop of links, left alone.

#include <string>

#include "platform/services.h"

namespace zv {

class DirStore : public FileStore {
 public:
  explicit DirStore(std::string folder);
  const std::string& folder() const { return folder_; }

  bool exists(const std::string& name) const override;
  std::optional<std::string> read(const std::string& name) const override;
  bool write_atomic(const std::string& name, const std::string& content) override;
  bool remove(const std::string& name) override;
  // Removes the temporary files that writers killed in the middle of a write
  // left behind (those of processes that no longer run). Called at start.
  void remove_stale_temporaries();

 private:
  std::string path(const std::string& name) const;
  std::string folder_;
};

// Reads assets from a folder (none is anywhere near this large).
inline constexpr std::size_t kMaxAsset = std::size_t{256} * 1024 * 1024;
class DirAssets : public AssetSource {
 public:
  explicit DirAssets(std::string folder) : folder_(std::move(folder)) {}
  std::optional<std::string> read(const std::string& path) const override;

 private:
  std::string folder_;
};

}  // namespace zv
