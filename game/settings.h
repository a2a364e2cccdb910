#pragma once
// Settings a deployment can change without rebuilding: where the leaderboard
// service is, the client value it expects, an extra CA and the time-outs of
// the HTTPS client. Defaults live here, once; game/settings_file.h reads the
// settings file over them.

#include <string>

#include "protocol/reply_format.h"

namespace zv {

// The range every time-out of the settings file is held to, in seconds.
inline constexpr double kMinTimeoutS = 0.1;
inline constexpr double kMaxTimeoutS = 600;

struct GameSettings {
  std::string service_url = "https://localhost:8443";
  std::string client_value{reply_format::kDefaultClientValue};
  std::string ca_file;              // extra CA for a self-hosted service; "" = system CAs only
  double connect_timeout_s = 10;
  double transfer_timeout_s = 30;
};

}  // namespace zv
