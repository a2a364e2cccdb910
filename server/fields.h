#pragma once
// Picking the wanted fields out of a form body, and the device id rule, as
// every endpoint checks them. Called by request_check.cpp and daily_check.cpp.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "server/form.h"

namespace zv::server {

struct Refusal {
  int status;
  std::string reason;
};

// Finds each wanted key exactly once; other keys are ignored.
template <std::size_t N>
std::optional<Refusal> pick_fields(std::string_view body, const std::array<std::string_view, N>& keys,
                                   std::array<std::string, N>& values) {
  FormResult form = parse_form(body);
  if (!form.ok) return Refusal{400, form.error};
  std::array<bool, N> seen{};
  for (FormField& field : form.fields) {
    for (std::size_t k = 0; k < N; ++k) {
      if (field.key != keys[k]) continue;
      if (seen[k]) return Refusal{400, "repeated field " + std::string(keys[k])};
      seen[k] = true;
      values[k] = std::move(field.value);
    }
  }
  for (std::size_t k = 0; k < N; ++k) {
    if (!seen[k]) return Refusal{400, "missing field " + std::string(keys[k])};
  }
  return std::nullopt;
}

// UTF-8, not empty, at most kMaxDeviceIdChars characters, no control characters.
std::optional<Refusal> check_device(const std::string& device);

}  // namespace zv::server
