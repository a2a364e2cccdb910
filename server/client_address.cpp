/*
 * Turns addresses into the string keys that clients are counted under, and keeps the number of
 * open connections per key. Each try_add that returns true needs one later remove with the same
 * key, or the count stays too high.
 */
#include "server/client_address.h"

namespace zv::server {

std::string address_key(const boost::asio::ip::address& address) {
  if (address.is_v4()) return address.to_v4().to_string();
  boost::asio::ip::address_v6 v6 = address.to_v6();
  if (v6.is_v4_mapped()) return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6).to_string();
  boost::asio::ip::address_v6::bytes_type bytes = v6.to_bytes();
  // Clears the last 8 of 16 bytes: 2001:db8:1:2:3:4:5:6 becomes 2001:db8:1:2::/64.
  for (std::size_t i = 8; i < bytes.size(); ++i) bytes[i] = 0;
  return boost::asio::ip::address_v6(bytes).to_string() + "/64";
}

std::optional<boost::asio::ip::address> forwarded_address(std::string_view header) {
  std::size_t comma = header.rfind(',');
  std::string_view last = comma == std::string_view::npos ? header : header.substr(comma + 1);
  std::size_t b = last.find_first_not_of(" \t");
  // Nothing but blanks after the last comma, or an empty header.
  if (b == std::string_view::npos) return std::nullopt;
  last = last.substr(b, last.find_last_not_of(" \t") - b + 1);
  if (last.size() > 45) return std::nullopt;  // longer than any address
  boost::system::error_code ec;
  boost::asio::ip::address a = boost::asio::ip::make_address(std::string(last), ec);
  if (ec) return std::nullopt;
  return a;
}

bool AddressCounts::try_add(const std::string& key, unsigned cap) {
  std::lock_guard lock(mutex_);
  unsigned& n = open_[key];
  // A refusal needs n to be at least 1, so it leaves no zero entry behind.
  if (cap != 0 && n >= cap) return false;
  ++n;
  return true;
}

void AddressCounts::remove(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = open_.find(key);
  // Keys that reach zero are erased, so the map holds only addresses with open connections.
  if (it != open_.end() && --it->second == 0) open_.erase(it);
}

}  // namespace zv::server
