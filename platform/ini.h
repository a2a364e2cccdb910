#pragma once
// The INI settings file as the game uses it: test existence, open, read a
// number or a text with a default, write, close, delete. Values round-trip
// exactly: texts are written quoted with backslash escapes, numbers in their
// shortest exact form. The reader also takes the plain form people write
// (`1=12`, `3=Ann Lee`, with or without quotes). Closing writes the file
// atomically through FileStore; a failed write is silent. A file that is
// there but cannot be read (or is too large) is never written over for the
// rest of the run: it reads as empty and its writes are dropped.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services.h"

namespace zv {

// Parsed INI content: section -> key -> raw value (unquoted, unescaped).
using IniData = std::map<std::string, std::map<std::string, std::string>>;

IniData parse_ini(std::string_view text);
std::string format_ini(const IniData& data);
std::string format_number(double value);
std::optional<double> parse_number(std::string_view text);

class IniFile {
 public:
  explicit IniFile(FileStore* files) : files_(files) {}

  bool exists(const std::string& name) const;
  // False when the file's content could not be taken (missing, unreadable
  // or too large); writes then start from nothing.
  bool open(const std::string& name);
  double read_number(const std::string& section, const std::string& key, double fallback) const;
  std::string read_text(const std::string& section, const std::string& key,
                        const std::string& fallback) const;
  void write_number(const std::string& section, const std::string& key, double value);
  void write_text(const std::string& section, const std::string& key, const std::string& value);
  // Drops a whole section (and its keys) from the file.
  void remove_section(const std::string& section);
  // The names of the open file's sections, in name order.
  std::vector<std::string> sections() const;
  // The keys of one of its sections, in name order.
  std::vector<std::string> keys(const std::string& section) const;
  // Writes the file if anything was written since open; returns false when that failed.
  bool close();
  bool remove(const std::string& name);

 private:
  FileStore* files_;
  std::string name_;
  IniData data_;
  std::set<std::string> kept_;  // files found unreadable this run
  bool open_ = false;
  bool dirty_ = false;
};

}  // namespace zv
