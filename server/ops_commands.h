#pragma once
// The operator's commands beside `serve`: `list` and `remove` (moderation
// through the same code as the admin API), `hide`, `unhide`, `ban`, `unban`,
// `bans`, and `backup --to FILE` / `restore --from FILE`. Parsed by
// settings.cpp, run by main.cpp.

#include <string>

#include "server/settings.h"

namespace zv::server {

bool is_ops_command(const std::string& command);
// "" when the command's words and options fit, else what is wrong.
std::string check_ops_command(const Settings& s);
std::string ops_usage_text();

// Runs list, remove or one of the commands above; the process's exit status.
int run_ops_command(const Settings& s);

}  // namespace zv::server
