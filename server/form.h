#pragma once
// Reads an application/x-www-form-urlencoded body (as the game sends it) into
// its fields, strictly: a malformed percent escape is an error, not a guess.
// Called by the request checks in request_check.cpp and, for the path, by
// the request parser.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zv::server {

struct FormField {
  std::string key;
  std::string value;
};

struct FormResult {
  bool ok = false;
  std::string error;  // why the body was refused, for the reply text
  std::vector<FormField> fields;  // in body order; repeated keys stay repeated
};

// Splits at '&' (empty pieces skipped), then at the first '='; decodes '+'
// as a space and %XX escapes. A piece without '=' is a key with no value.
FormResult parse_form(std::string_view body);

// Decodes a request path leniently: "%41" becomes "A", and a malformed
// escape stays as it was sent (the path then matches no endpoint).
std::string decode_path(std::string_view raw);

// Decodes one percent-encoded component; false on a malformed escape.
bool percent_decode(std::string_view in, std::string& out);

}  // namespace zv::server
