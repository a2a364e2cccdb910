#pragma once
// Turns the body of a submit or list request into a checked request, or into
// the status and reason it is refused with. Pure: no storage, no sockets.
// Called by the HTTP handlers in service.cpp.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zv::server {

struct CheckRules {
  std::string client_value;
  std::size_t name_length = 24;
};

inline constexpr std::size_t kMaxDeviceIdChars = 64;
inline constexpr std::int64_t kMaxSeconds = 2147483647;  // 2^31 - 1

struct Submission {
  std::string device;       // as sent
  bool standalone = false;  // device without an identifier: "_" + a number
  std::string name;         // cleaned
  std::int64_t seconds = 0;
};

// status 200 means accepted; otherwise reason says why, for the reply body.
struct SubmitCheck {
  int status = 200;
  std::string reason;
  Submission submission;
};

struct ListCheck {
  int status = 200;
  std::string reason;
};

SubmitCheck check_submit(std::string_view body, const CheckRules& rules);
ListCheck check_list(std::string_view body, const CheckRules& rules);

}  // namespace zv::server
