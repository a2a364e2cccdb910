#pragma once
// The bytes of the service's HTTP replies, and the texts around them: the
// short reason a refusal carries, and log-safe forms of a path and of a
// database's message. Pure; used by service.cpp and the list reply cache.

#include <string>
#include <string_view>

namespace zv::server {

// Headers every reply carries: the content type and, when set, which web
// pages may read it (Access-Control-Allow-Origin).
std::string common_headers(const std::string& allow_origin);

// A whole reply: status line, the common headers, `extra` (whole header
// lines), Content-Length, "Connection: close" when `close`, then the body
// unless `head_only`.
std::string build_reply(int status, std::string_view body, std::string_view common, std::string_view extra = "",
                        bool close = false, bool head_only = false);

// The short text of a refusal that has no reason of its own, e.g. "not found".
std::string reason_text(int status);

// The path as the log shows it: no control characters can forge a line.
std::string printable(std::string_view s);

// A database's message on one line (libpq's span several).
std::string one_line(const char* message);

}  // namespace zv::server
