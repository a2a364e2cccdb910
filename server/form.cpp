/*
 * Two decoders share one hex reader: the lenient one copies a bad escape through, the strict one
 * fails. parse_form() splits before it decodes, so an escaped '&' or '=' stays inside its key or
 * value, and one bad escape discards all fields read so far.
 */
#include "server/form.h"

namespace zv::server {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string decode_path(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    int hi = raw[i] == '%' && i + 2 < raw.size() ? hex_digit(raw[i + 1]) : -1;
    // Either digit failing leaves lo at -1, so only the '%' is copied and the next characters are
    // read as ordinary ones.
    int lo = hi >= 0 ? hex_digit(raw[i + 2]) : -1;
    if (lo >= 0) {
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += raw[i];
    }
  }
  return out;
}

bool percent_decode(std::string_view in, std::string& out) {
  out.clear();
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      if (i + 2 >= in.size()) return false;  // needs two hex digits
      int hi = hex_digit(in[i + 1]);
      int lo = hex_digit(in[i + 2]);
      if (hi < 0 || lo < 0) return false;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  return true;
}

FormResult parse_form(std::string_view body) {
  FormResult result;
  std::size_t start = 0;
  // After the last piece start is one past the size, which ends the loop; an empty body gives one
  // empty piece and succeeds without fields.
  while (start <= body.size()) {
    std::size_t end = body.find('&', start);
    if (end == std::string_view::npos) end = body.size();
    std::string_view piece = body.substr(start, end - start);
    start = end + 1;
    if (piece.empty()) continue;
    std::size_t eq = piece.find('=');
    // Without '=' this takes the whole piece; "a=b=c" gives key "a" and value "b=c".
    std::string_view raw_key = piece.substr(0, eq);
    std::string_view raw_value = eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1);
    FormField field;
    if (!percent_decode(raw_key, field.key) || !percent_decode(raw_value, field.value)) {
      result.error = "malformed percent-encoding";
      result.fields.clear();
      return result;
    }
    result.fields.push_back(std::move(field));
  }
  result.ok = true;
  return result;
}

}  // namespace zv::server
