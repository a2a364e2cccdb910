/*
 * Checks a request body step by step and stops at the first failure, whose status and reason
 * become the result. Both checks split the body with pick_fields(), compare the client value, then
 * check the device. A submit goes on to its number and its name, and its submission is filled in
 * only once everything has passed.
 */
#include "server/request_check.h"

#include <array>
#include <optional>

#include "server/fields.h"
#include "server/text.h"

namespace zv::server {
namespace {

// Digits only: a sign, a space or empty text is refused, while "007" gives 7. Testing the limit
// after each digit keeps the product far inside 64 bits: 214748364 followed by 8 gives 2147483648,
// one too many.
std::optional<std::int64_t> parse_seconds(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > kMaxSeconds) return std::nullopt;
  }
  return value;
}

}  // namespace

SubmitCheck check_submit(std::string_view body, const CheckRules& rules) {
  // The order here fixes the indexes into `v` below.
  static constexpr std::array<std::string_view, 4> kKeys = {"id", "value", "name", "hash"};
  std::array<std::string, 4> v;
  SubmitCheck out;
  auto refuse = [&out](Refusal r) {
    out.status = r.status;
    out.reason = std::move(r.reason);
    return out;
  };
  if (auto r = pick_fields(body, kKeys, v)) return refuse(*r);
  if (v[3] != rules.client_value) return refuse({403, "wrong client value"});
  if (auto r = check_device(v[0])) return refuse(*r);
  auto seconds = parse_seconds(v[1]);
  if (!seconds) return refuse({400, "value must be a whole number from 0 to 2147483647"});
  auto name_chars = decode_utf8(v[2]);
  if (!name_chars) return refuse({400, "name is not UTF-8"});
  std::string name = clean_name(*name_chars, rules.name_length);
  // Tested after cleaning, which may leave nothing of a name that was sent.
  if (name.empty()) return refuse({400, "empty name"});

  // Must be read before the next line moves v[0] away.
  out.submission.standalone = v[0][0] == '_';
  out.submission.device = std::move(v[0]);
  out.submission.name = std::move(name);
  out.submission.seconds = *seconds;
  return out;
}

ListCheck check_list(std::string_view body, const CheckRules& rules) {
  static constexpr std::array<std::string_view, 2> kKeys = {"id", "hash"};
  std::array<std::string, 2> v;
  ListCheck out;
  std::optional<Refusal> r = pick_fields(body, kKeys, v);
  if (!r && v[1] != rules.client_value) r = Refusal{403, "wrong client value"};
  if (!r) r = check_device(v[0]);
  if (r) {
    out.status = r->status;
    out.reason = std::move(r->reason);
  }
  return out;
}

}  // namespace zv::server
