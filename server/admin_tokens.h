#pragma once
// The admin API's bearer tokens: a file of `LABEL TOKEN` lines (# comments),
// refused when everyone may read it. Only SHA-256 digests of the tokens are
// kept, and a presented token is compared with every one of them in constant
// time, so neither its length nor its first wrong byte shows in the time an
// answer takes. The label names who acted, in the log. Read at start and on
// SIGHUP by the admin listener (admin_server.h).

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv::server {

struct AdminToken {
  std::string label;
  std::array<unsigned char, 32> digest{};
};

struct AdminTokens {
  std::string error;  // "" when the file was read
  std::vector<AdminToken> tokens;
};

inline constexpr std::size_t kMinTokenChars = 16;

AdminTokens load_admin_tokens(const std::string& path);

// The label of the token presented, when it is one of them.
std::optional<std::string> token_label(const AdminTokens& tokens, std::string_view presented);

}  // namespace zv::server
