/*
 * Appends the entries to one string in the order given, with no header or count, so an empty list
 * gives an empty string.
 */
#include "server/list_reply.h"

#include "protocol/reply_format.h"

namespace zv::server {

std::string format_list_reply(const std::vector<Entry>& entries) {
  std::string body;
  for (const Entry& e : entries) {
    body += std::to_string(e.id);
    body += reply_format::kFieldSeparator;
    body += e.name;
    body += reply_format::kFieldSeparator;
    body += std::to_string(e.seconds);
    body += reply_format::kRecordSeparator;
  }
  return body;
}

}  // namespace zv::server
