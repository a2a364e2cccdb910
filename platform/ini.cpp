// The INI reader and writer behind save.ini.
#include "platform/ini.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace zv {

namespace {

// The result points into s and lives no longer than the text behind it; nothing but blanks gives
// an empty view.
std::string_view trim(std::string_view s) {
  const char* blanks = " \t\r\n";
  std::size_t b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

// A value as stored: a quoted value is unescaped up to its closing quote;
// a plain value is taken trimmed, and plain single or double quotes around it
// (as other tools write them) are dropped.
std::string read_value(std::string_view raw) {
  std::string_view v = trim(raw);
  // Undoes what quote() wrote. Text after the closing quote is dropped, so `"a" ; note` gives a.
  if (v.size() >= 1 && v.front() == '"') {
    std::string out;
    for (std::size_t i = 1; i < v.size(); ++i) {
      char c = v[i];
      if (c == '"') return out;
      if (c == '\\' && i + 1 < v.size()) {
        char n = v[++i];
        switch (n) {
          case 'n': out += '\n'; break;
          case 'r': out += '\r'; break;
          case 't': out += '\t'; break;
          case '0': out += '\0'; break;
          default: out += n; break;  // \" \\ and anything else stand for themselves
        }
      } else {
        out += c;
      }
    }
    // No closing quote: keep what is there, as a person would expect.
    return std::string(trim(v.substr(1)));
  }
  // Nothing is unescaped between single quotes, and a lone one is too short to be a pair and stays
  // as text.
  if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'')
    return std::string(v.substr(1, v.size() - 2));
  return std::string(v);
}

// Line ends must be escaped because parse_ini() splits the lines before it looks at quotes. The
// outer quotes keep blanks at either end, which trim() would take away.
std::string quote(const std::string& value) {
  std::string out = "\"";
  for (char c : value) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default: out += c; break;
    }
  }
  return out + "\"";
}

}  // namespace

// Lines it cannot use are skipped, not reported. A repeated key keeps its last value, and a
// section that comes twice is merged into one.
IniData parse_ini(std::string_view text) {
  IniData data;
  std::string section;
  std::size_t pos = 0;
  // A byte-order mark as some editors write it, and any of LF, CRLF or a
  // lone CR as line end, read the same.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (pos <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = trim(text.substr(pos, end - pos));
    // Steps over one character, so CRLF yields an extra empty line, which is skipped. After the
    // last line this passes text.size() and ends the loop.
    pos = end + 1;
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      std::size_t close = line.find(']');
      // Only the name is noted; the entry in data comes with the first key, so a section without
      // keys is not kept.
      if (close != std::string_view::npos) section = std::string(trim(line.substr(1, close - 1)));
      continue;
    }
    // Splits at the first equals sign: `a=b=c` has the key a and the value b=c.
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string key(trim(line.substr(0, eq)));
    if (key.empty()) continue;
    data[section][key] = read_value(line.substr(eq + 1));
  }
  return data;
}

// The maps give name order, whatever order the file had. Comments of a file that was read are not
// in IniData, so they are not written back.
std::string format_ini(const IniData& data) {
  std::string out;
  for (const auto& [section, keys] : data) {
    out += "[" + section + "]\n";
    for (const auto& [key, value] : keys) out += key + "=" + quote(value) + "\n";
  }
  return out;
}

std::string format_number(double value) {
  // parse_number() takes finite numbers only, so 0 is stored for the others.
  if (std::isnan(value) || std::isinf(value)) return "0";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);  // shortest exact form
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

// The whole trimmed text must be the number: `12` gives 12, `12px` gives nothing.
std::optional<double> parse_number(std::string_view text) {
  std::string_view t = trim(text);
  // std::from_chars accepts a minus sign but no plus.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool IniFile::exists(const std::string& name) const { return files_ && files_->exists(name); }

// Drops changes to a file opened before and not closed. open_ is set even when nothing was read,
// so that writes and close() can make a new file.
bool IniFile::open(const std::string& name) {
  name_ = name;
  open_ = true;
  dirty_ = false;
  data_.clear();
  if (!files_) return false;
  if (auto text = files_->read(name)) {
    data_ = parse_ini(*text);
    return true;
  }
  if (files_->exists(name)) kept_.insert(name);  // there but unreadable or too large: not ours to replace
  return false;
}

// A missing section, a missing key and a value that is no number all give the fallback.
double IniFile::read_number(const std::string& section, const std::string& key,
                            double fallback) const {
  auto s = data_.find(section);
  if (s == data_.end()) return fallback;
  auto k = s->second.find(key);
  if (k == s->second.end()) return fallback;
  return parse_number(k->second).value_or(fallback);
}

std::string IniFile::read_text(const std::string& section, const std::string& key,
                               const std::string& fallback) const {
  auto s = data_.find(section);
  if (s == data_.end()) return fallback;
  auto k = s->second.find(key);
  return k == s->second.end() ? fallback : k->second;
}

// Changes only the data in memory, and nothing at all when no file is open; close() does the
// writing.
void IniFile::write_number(const std::string& section, const std::string& key, double value) {
  if (!open_) return;
  data_[section][key] = format_number(value);
  dirty_ = true;
}

void IniFile::write_text(const std::string& section, const std::string& key,
                         const std::string& value) {
  if (!open_) return;
  data_[section][key] = value;
  dirty_ = true;
}

void IniFile::remove_section(const std::string& section) {
  // Removing a section that is not there leaves dirty_ alone, so it causes no write.
  if (!open_ || !data_.erase(section)) return;
  dirty_ = true;
}

std::vector<std::string> IniFile::sections() const {
  std::vector<std::string> out;
  for (const auto& [name, keys] : data_) out.push_back(name);
  return out;
}

std::vector<std::string> IniFile::keys(const std::string& section) const {
  std::vector<std::string> out;
  if (auto it = data_.find(section); it != data_.end())
    for (const auto& [key, value] : it->second) out.push_back(key);
  return out;
}

// Returns true without writing when nothing changed, and false for a name in kept_. The data is
// cleared in each case, so changes that could not be written are gone.
bool IniFile::close() {
  bool ok = true;
  if (open_ && dirty_ && files_)
    ok = !kept_.contains(name_) && files_->write_atomic(name_, format_ini(data_));
  open_ = false;
  dirty_ = false;
  data_.clear();
  return ok;
}

bool IniFile::remove(const std::string& name) {
  if (!files_ || !files_->remove(name)) return false;
  kept_.erase(name);  // gone: a new file is the game's own
  return true;
}

}  // namespace zv
