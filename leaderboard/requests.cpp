/*
 * Builds the bodies of the leaderboard's two posts as percent-encoded form text and hands them to
 * the runtime. The int that comes back is the request id, and replies carry the same id. Both
 * posts take the address and the client value from the settings and ask for the device id while
 * the body is built, so nothing is kept between calls.
 */
#include "leaderboard/requests.h"

#include <cmath>

#include "platform/number_text.h"
#include "protocol/reply_format.h"

namespace zv {

std::string device_id(Runtime& runtime) {
  // An id that is present but empty counts as missing and falls through to the drawn number.
  if (auto id = runtime.device().unique_id(); id && !id->empty()) return *id;
  return "_" + std::to_string(runtime.random_int(0, 999999));
}

std::string form_value(std::string_view value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  // The byte must be unsigned: as a negative char, c >> 4 would index before the start of hex.
  // 0xC3 gives hex[12] and hex[3], so "%C3".
  for (unsigned char c : value) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

namespace {

// Whole seconds in decimal, as the service stores them (754, never 754.0).
std::string whole_seconds(double seconds) {
  // NaN and the infinities have no decimal digits to send, so they go out as 0.
  if (!std::isfinite(seconds)) seconds = 0;
  return whole_number_text(seconds);
}

}  // namespace

std::string submit_body(std::string_view id, double seconds, std::string_view name,
                        std::string_view client_value) {
  return "id=" + form_value(id) + "&value=" + form_value(whole_seconds(seconds)) +
         "&name=" + form_value(name) + "&hash=" + form_value(client_value);
}

std::string list_body(std::string_view id, std::string_view client_value) {
  return "id=" + form_value(id) + "&hash=" + form_value(client_value);
}

int add_hiscore(Runtime& runtime, const GameSettings& settings, const std::string& name,
                double seconds) {
  return runtime.http_post(settings.service_url + std::string(reply_format::kSubmitPath),
                           submit_body(device_id(runtime), seconds, name, settings.client_value),
                           std::string(kFormContentType));
}

int show_hiscore(Runtime& runtime, const GameSettings& settings) {
  return runtime.http_post(settings.service_url + std::string(reply_format::kListPath),
                           list_body(device_id(runtime), settings.client_value),
                           std::string(kFormContentType));
}

}  // namespace zv
