#pragma once
// settings.ini in the game's data folder: a deployment's own leaderboard
// address, client value, CA file and time-outs. Backends call
// load_settings() at start-up and hand the result to Game.
//
//   [leaderboard]
//   url = https://scores.example.org
//   client = 4817
//   ca_file = /etc/zorvanta/ca.pem
//   connect_timeout = 10
//   transfer_timeout = 30

#include <string_view>

#include "game/settings.h"
#include "platform/services.h"

namespace zv {

inline constexpr const char* kSettingsFile = "settings.ini";

// Missing, empty or unreadable values keep the defaults; time-outs must be
// positive seconds.
GameSettings parse_settings(std::string_view text);

// The settings file of `files`, or the defaults when there is none.
GameSettings load_settings(const FileStore& files);

}  // namespace zv
