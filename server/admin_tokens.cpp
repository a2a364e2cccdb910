/*
 * Turns the token file into label and digest pairs, and later finds the label for a token a caller
 * presents. Loading is all or nothing: the first bad line returns its error with an empty list, so
 * no partly read set comes out. Both sides pass through the same hash, so a lookup compares 32
 * bytes with 32 bytes whatever the tokens' lengths.
 */
#include "server/admin_tokens.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/sha.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

namespace zv::server {
namespace {

std::array<unsigned char, 32> digest_of(std::string_view text) {
  std::array<unsigned char, 32> d{};
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), d.data());
  return d;
}

bool label_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '@';
}

}  // namespace

AdminTokens load_admin_tokens(const std::string& path) {
  AdminTokens out;
  // Not blocking on a FIFO, not following a link planted in its place.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return {"cannot read the admin token file " + path, {}};
  struct stat st{};
  std::string text;
  // Asked of the open descriptor, not the path, so the checks hold for the very file that is read
  // below.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {"the admin token file " + path + " is not a regular file", {}};
  }
  // Only the read bit for others counts: mode 0640 passes, 0644 is refused.
  if (st.st_mode & S_IROTH) {
    ::close(fd);
    return {"the admin token file " + path + " is readable by everyone; refused (chmod o-r " + path + ")", {}};
  }
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  ::close(fd);

  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream words(line);
    std::string label, token, extra;
    words >> label;
    // Skipped lines are still counted in number, so an error names the line an editor shows.
    if (label.empty() || label[0] == '#') continue;
    // A third word lands in extra and refuses the line, so a comment cannot follow a token.
    words >> token >> extra;
    std::string where = path + ":" + std::to_string(number) + ": ";
    if (token.empty() || !extra.empty()) return {where + "expected LABEL TOKEN", {}};
    for (char c : label)
      if (!label_char(c)) return {where + "a label is letters, digits and - _ . @", {}};
    if (token.size() < kMinTokenChars)
      return {where + "a token needs at least " + std::to_string(kMinTokenChars) + " characters", {}};
    out.tokens.push_back({label, digest_of(token)});
  }
  if (out.tokens.empty()) out.error = "the admin token file " + path + " holds no token";
  return out;
}

std::optional<std::string> token_label(const AdminTokens& tokens, std::string_view presented) {
  const auto d = digest_of(presented);
  const AdminToken* found = nullptr;
  // Every token is compared, whichever matches.
  for (const AdminToken& t : tokens.tokens) {
    bool same = CRYPTO_memcmp(d.data(), t.digest.data(), d.size()) == 0;
    // With a token listed twice the first label wins, and the loop still runs on.
    if (same && !found) found = &t;
  }
  if (!found) return std::nullopt;
  return found->label;
}

}  // namespace zv::server
