#pragma once
// Who a request comes from, as the rate limits and the connection cap count
// it: an IPv4 address as it is, an IPv6 client by its /64 (the block one
// subscriber gets), and behind a trusted proxy the last X-Forwarded-For
// address, when it is one. Used by connection.h and service.cpp.

#include <boost/asio/ip/address.hpp>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zv::server {

// "198.51.100.7", "2001:db8:1:2::/64"; an IPv4-mapped IPv6 address counts as its IPv4 one.
std::string address_key(const boost::asio::ip::address& address);

// The address a proxy appended last to an X-Forwarded-For header, when it is
// a well-formed IPv4 or IPv6 address; nothing otherwise.
std::optional<boost::asio::ip::address> forwarded_address(std::string_view header);

// Open connections per address key, for the per-address cap. Thread-safe.
class AddressCounts {
 public:
  // Counts one more connection unless `cap` are open already (cap 0: no cap).
  bool try_add(const std::string& key, unsigned cap);
  void remove(const std::string& key);

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, unsigned> open_;
};

}  // namespace zv::server
