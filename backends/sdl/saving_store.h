#pragma once
// The desktop game's data folder as the game sees it: a DirStore that
// remembers whether progress can be saved. A folder that cannot take files
// (none, read-only, full) is told to the player once, by the desktop
// (desktop.h), instead of every solved level being lost in silence.

#include <string>

#include "backends/common/dir_store.h"

namespace zv::sdl {

class SavingStore : public FileStore {
 public:
  // `folder` "" means there is nowhere to save: every write fails.
  explicit SavingStore(std::string folder);

  bool exists(const std::string& name) const override;
  std::optional<std::string> read(const std::string& name) const override;
  bool write_atomic(const std::string& name, const std::string& content) override;
  bool remove(const std::string& name) override;

  // DirStore::remove_stale_temporaries, when there is a folder.
  void remove_stale_temporaries() {
    if (!folder().empty()) files_.remove_stale_temporaries();
  }

  // False once a write failed, or from the start when the folder cannot take files.
  bool can_save() const { return can_save_; }
  const std::string& folder() const { return files_.folder(); }

 private:
  DirStore files_;
  bool can_save_;
};

}  // namespace zv::sdl
