/*
 * Passes file calls on to a DirStore, refuses them when the folder is empty, and turns can_save_
 * off for good at the first failed write.
 */
#include "backends/sdl/saving_store.h"

#include "backends/sdl/desktop_services.h"

namespace zv::sdl {

// files_ must stay declared before can_save_, whose initialiser reads the folder from it.
SavingStore::SavingStore(std::string folder) : files_(std::move(folder)), can_save_(folder_writable(files_.folder())) {}

bool SavingStore::exists(const std::string& name) const { return !folder().empty() && files_.exists(name); }

std::optional<std::string> SavingStore::read(const std::string& name) const {
  if (folder().empty()) return std::nullopt;
  return files_.read(name);
}

bool SavingStore::write_atomic(const std::string& name, const std::string& content) {
  const bool ok = !folder().empty() && files_.write_atomic(name, content);
  if (!ok) can_save_ = false;
  return ok;
}

bool SavingStore::remove(const std::string& name) { return !folder().empty() && files_.remove(name); }

}  // namespace zv::sdl
