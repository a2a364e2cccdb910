#include "game/settings_file.h"

#include <algorithm>

#include "platform/ini.h"

namespace zv {

GameSettings parse_settings(std::string_view text) {
  GameSettings settings;
  const IniData ini = parse_ini(text);
  auto section = ini.find("leaderboard");
  if (section == ini.end()) return settings;
  auto value = [&](const char* key) -> const std::string* {
    auto k = section->second.find(key);
    return k == section->second.end() || k->second.empty() ? nullptr : &k->second;
  };
  // A time-out outside what a request can sanely wait is taken at the
  // nearer end (a huge one would overflow the client's milliseconds).
  auto seconds = [&](const char* key, double* into) {
    if (const std::string* v = value(key))
      if (auto n = parse_number(*v); n && *n > 0) *into = std::clamp(*n, kMinTimeoutS, kMaxTimeoutS);
  };
  if (const std::string* v = value("url")) {
    settings.service_url = *v;
    // The endpoint paths start with "/".
    while (settings.service_url.size() > 1 && settings.service_url.back() == '/')
      settings.service_url.pop_back();
  }
  if (const std::string* v = value("client")) settings.client_value = *v;
  if (const std::string* v = value("ca_file")) settings.ca_file = *v;
  seconds("connect_timeout", &settings.connect_timeout_s);
  seconds("transfer_timeout", &settings.transfer_timeout_s);
  return settings;
}

GameSettings load_settings(const FileStore& files) {
  if (auto text = files.read(kSettingsFile)) return parse_settings(*text);
  return {};
}

}  // namespace zv
