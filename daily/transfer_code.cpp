/*
 * Turns TransferData into a short text that can be copied by hand, and back. Writing packs the
 * fields into bytes, adds a CRC-32 and spells the result in 32 symbols behind a prefix and a
 * version. Reading undoes this in reverse and stops at the first step that fails, so data comes
 * back only when prefix, version, symbols, checksum and ranges all hold. Nothing in the bytes
 * names a field: payload() and read_payload() must keep the same order, and a changed layout needs
 * a new version.
 */
#include "daily/transfer_code.h"

#include <array>
#include <optional>

namespace zv {

namespace {

constexpr std::string_view kPrefix = "ZV";
constexpr char kVersion = '1';
// A symbol's position is its value, 0 to 31. I, L, O and U are absent; digit_of() reads the first
// three as the digits they resemble, and refuses U.
constexpr std::string_view kDigits = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

// The largest time a code carries (frames and seconds), and the largest
// count (records.ini keeps at most 10^9): beyond any play, and the counts
// small enough for an int.
constexpr std::uint64_t kMostValue = 1ull << 40;
constexpr std::uint64_t kMostCount = 1'000'000'000;
constexpr std::uint64_t kMostDay = 2'932'896;   // 9999-12-31, the last date the game reads
constexpr std::uint64_t kMostDays = 200'000;    // a span of days in the calendar
constexpr int kLevels = 45;

// The common reflected CRC-32. Its table is built once, on the first call.
std::uint32_t crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  // Starting from all ones makes leading zero bytes count; from 0 they would leave the sum
  // unchanged.
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

class Writer {
 public:
  // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02 in
  // hex. The loop tests at its end, so 0 still takes one byte.
  void number(std::uint64_t v) {
    do {
      const auto low = static_cast<unsigned char>(v & 0x7F);
      v >>= 7;
      out_ += static_cast<char>(v ? low | 0x80 : low);
    } while (v);
  }
  void byte(unsigned v) { out_ += static_cast<char>(v & 0xFF); }
  void bytes(std::string_view s) { out_ += s; }
  std::string& text() { return out_; }

 private:
  std::string out_;
};

// Reads back what Writer wrote, front to back. It holds only a view, so the bytes must outlive it.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  // Nothing once the bytes run out or a number is too large.
  std::optional<std::uint64_t> number(std::uint64_t most = kMostValue) {
    std::uint64_t v = 0;
    // Ends after ten bytes at the latest, so a run of bytes that all claim a successor is refused,
    // as is a number cut off in the middle.
    for (int shift = 0; shift < 64 && at_ < in_.size(); shift += 7) {
      const auto b = static_cast<unsigned char>(in_[at_++]);
      v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return v <= most ? std::optional(v) : std::nullopt;
    }
    return std::nullopt;
  }
  std::optional<unsigned> byte() {
    if (at_ >= in_.size()) return std::nullopt;
    return static_cast<unsigned char>(in_[at_++]);
  }
  std::optional<std::string> bytes(std::size_t n) {
    // Compares with what is left, as at_ + n could wrap round for a huge n; at_ is never past the
    // end.
    if (in_.size() - at_ < n) return std::nullopt;
    std::string out(in_.substr(at_, n));
    at_ += n;
    return out;
  }
  bool done() const { return at_ == in_.size(); }

 private:
  std::string_view in_;
  std::size_t at_ = 0;
};

// Takes bits from the top, five at a time, and fills the last symbol with zero bits. The byte FF
// gives 11111 and then 111 padded to 11100, so 31 and 28, spelled "ZW".
std::string to_base32(std::string_view bytes) {
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (unsigned char b : bytes) {
    // Old bits may fall off the top: at most 4 are still waiting when 8 more arrive.
    bits = (bits << 8) | b;
    count += 8;
    while (count >= 5) {
      out += kDigits[(bits >> (count - 5)) & 31];
      count -= 5;
    }
  }
  if (count > 0) out += kDigits[(bits << (5 - count)) & 31];
  return out;
}

std::optional<int> digit_of(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c == 'O') c = '0';
  if (c == 'I' || c == 'L') c = '1';
  const std::size_t at = kDigits.find(c);
  if (at == std::string_view::npos) return std::nullopt;
  return static_cast<int>(at);
}

// The reverse of to_base32(). "ZW" is ten bits: one byte FF and two zero bits of padding. Three
// symbols leave seven bits over, which no whole number of bytes produces, so they are refused.
std::optional<std::string> from_base32(std::string_view text) {
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    const std::optional<int> d = digit_of(c);
    if (!d) return std::nullopt;
    bits = (bits << 5) | static_cast<std::uint32_t>(*d);
    count += 5;
    if (count >= 8) {
      out += static_cast<char>((bits >> (count - 8)) & 0xFF);
      count -= 8;
    }
  }
  // What is left over are the padding bits of the last digit: zero, fewer than a byte.
  if (count >= 5 || (bits & ((1u << count) - 1)) != 0) return std::nullopt;
  return out;
}

// Needs levels, days and results each in rising order, without repeats, and no negative values: a
// negative would turn into a huge unsigned number.
std::string payload(const TransferData& d) {
  Writer w;
  w.number(static_cast<std::uint64_t>(d.save));
  w.number(static_cast<std::uint64_t>(d.total_time));
  const std::string name = d.name.substr(0, kMaxTransferName);
  w.number(name.size());
  w.bytes(name);
  w.number(static_cast<std::uint64_t>(d.total_moves));
  w.number(static_cast<std::uint64_t>(d.total_hints));
  w.number(static_cast<std::uint64_t>(d.time_played));
  w.number(d.levels.size());
  for (const TransferLevel& l : d.levels) {
    w.number(static_cast<std::uint64_t>(l.number));
    // Bit 0 is solved, the two bits above it the stars: solved with 3 stars is 7, the largest
    // value the reader accepts.
    w.byte((l.solved ? 1u : 0u) | static_cast<unsigned>(l.best_stars) << 1);
    w.number(static_cast<std::uint64_t>(l.best_time));
    w.number(static_cast<std::uint64_t>(l.fewest_moves));
    w.number(static_cast<std::uint64_t>(l.hints));
  }
  w.number(static_cast<std::uint64_t>(d.streak_current));
  w.number(static_cast<std::uint64_t>(d.streak_best));
  // Moved up by one so that a last day of -1 fits an unsigned number; the reader takes the one off
  // again.
  w.number(static_cast<std::uint64_t>(d.streak_last + 1));
  // The days solved as a row of half-bytes from the first to the last: the
  // stars on the day and later, two bits each; a day not solved is 0.
  const std::int64_t first = d.days.empty() ? 0 : d.days.front().day;
  const std::int64_t span = d.days.empty() ? 0 : d.days.back().day - first + 1;
  w.number(static_cast<std::uint64_t>(first));
  w.number(static_cast<std::uint64_t>(span));
  std::string nibbles(static_cast<std::size_t>((span + 1) / 2), '\0');
  // Even positions fill the low half of a byte, odd ones the high half. Days 20808 (3, 0), 20809
  // (0, 2) and 20811 (1, 3) span four days: 3 and 8 make the byte 83, then the empty 20810 and 13
  // make D0.
  for (const TransferDay& day : d.days) {
    const auto at = static_cast<std::size_t>(day.day - first);
    const unsigned v = static_cast<unsigned>(day.on_the_day) | static_cast<unsigned>(day.later) << 2;
    nibbles[at / 2] = static_cast<char>(static_cast<unsigned char>(nibbles[at / 2]) | v << (at % 2 ? 4 : 0));
  }
  w.bytes(nibbles);
  w.number(d.results.size());
  // Each result stores the distance from the one before, which is shorter than a full day number:
  // 20809 and 20811 are written as 20809 and 2.
  std::int64_t previous = 0;
  for (const TransferResult& r : d.results) {
    w.number(static_cast<std::uint64_t>(r.day - previous));
    w.number(static_cast<std::uint64_t>(r.moves));
    w.number(static_cast<std::uint64_t>(r.frames));
    previous = r.day;
  }
  return w.text();
}

std::optional<TransferData> read_payload(std::string_view bytes) {
  Reader r(bytes);
  TransferData d;
  // Variables declared in one statement are initialised left to right, so these reads follow the
  // written order; as arguments of one call they would not have to.
  auto save = r.number(kLevels + 1), time = r.number(), name_size = r.number(kMaxTransferName);
  if (!save || *save < 1 || !time || !name_size) return std::nullopt;
  auto name = r.bytes(*name_size);
  auto moves = r.number(kMostCount), hints = r.number(kMostCount), played = r.number(kMostCount);
  auto levels = r.number(kLevels);
  if (!name || !moves || !hints || !played || !levels) return std::nullopt;
  d.save = static_cast<int>(*save);
  d.total_time = static_cast<std::int64_t>(*time);
  d.name = std::move(*name);
  d.total_moves = static_cast<std::int64_t>(*moves);
  d.total_hints = static_cast<std::int64_t>(*hints);
  d.time_played = static_cast<std::int64_t>(*played);
  for (std::uint64_t i = 0; i < *levels; ++i) {
    auto number = r.number(kLevels);
    auto flags = r.byte();
    auto best = r.number(kMostCount), fewest = r.number(kMostCount), level_hints = r.number(kMostCount);
    if (!number || !flags || !best || !fewest || !level_hints || *flags > 7 || (*flags >> 1) > 3) return std::nullopt;
    const int n = static_cast<int>(*number);
    // Strictly rising numbers rule out level 0 and a level given twice.
    if (n < 1 || (!d.levels.empty() && n <= d.levels.back().number)) return std::nullopt;
    d.levels.push_back({n, (*flags & 1) != 0, static_cast<std::int64_t>(*best), static_cast<int>(*fewest),
                        static_cast<int>(*flags >> 1), static_cast<int>(*level_hints)});
  }
  auto current = r.number(kMostDays), best = r.number(kMostDays), last = r.number(kMostDay + 1);
  auto first = r.number(kMostDay), span = r.number(kMostDays);
  // The last day is first + span - 1, so this keeps it within kMostDay. Both parts are already
  // bounded and their sum cannot overflow.
  if (!current || !best || !last || !first || !span || *first + *span > kMostDay + 1) return std::nullopt;
  d.streak_current = static_cast<int>(*current);
  d.streak_best = static_cast<int>(*best);
  d.streak_last = static_cast<std::int64_t>(*last) - 1;
  auto nibbles = r.bytes(static_cast<std::size_t>((*span + 1) / 2));
  if (!nibbles) return std::nullopt;
  for (std::uint64_t i = 0; i < *span; ++i) {
    const unsigned v = static_cast<unsigned char>((*nibbles)[i / 2]) >> (i % 2 ? 4 : 0) & 0xF;
    // A zero half-byte is a day not solved and adds no entry. 13 splits into 1 star on the day and
    // 3 later.
    if (v) d.days.push_back({static_cast<std::int64_t>(*first + i), static_cast<int>(v & 3), static_cast<int>(v >> 2)});
  }
  auto results = r.number(kMostDays);
  if (!results) return std::nullopt;
  std::int64_t day = 0;
  for (std::uint64_t i = 0; i < *results; ++i) {
    auto gap = r.number(kMostDay), result_moves = r.number(kMostCount), frames = r.number();
    // Only the first gap may be 0, as it counts from day 0; a later 0 would repeat a day.
    if (!gap || !result_moves || !frames || (i > 0 && *gap == 0)) return std::nullopt;
    day += static_cast<std::int64_t>(*gap);
    if (day > static_cast<std::int64_t>(kMostDay)) return std::nullopt;
    d.results.push_back({day, static_cast<int>(*result_moves), static_cast<std::int64_t>(*frames)});
  }
  // Bytes left over mean the layout is not the expected one, even if every field could be read.
  if (!r.done()) return std::nullopt;
  return d;
}

}  // namespace

std::string make_transfer_code(const TransferData& data) { return seal_transfer_bytes(payload(data)); }

// The sum covers the payload alone and follows it with the high byte first, the order in which
// read_transfer_code() puts it together again.
std::string seal_transfer_bytes(std::string_view payload_bytes) {
  std::string bytes(payload_bytes);
  const std::uint32_t crc = crc32(bytes);
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((crc >> shift) & 0xFF);
  return std::string(kPrefix) + kVersion + to_base32(bytes);
}

CodeReading read_transfer_code(std::string_view text) {
  std::string code;
  for (char c : text)
    if (c != ' ' && c != '-' && c != '\n' && c != '\r' && c != '\t') code += c;
  CodeReading out;
  auto prefix_is = [&](std::size_t at, char upper) {
    return code.size() > at && (code[at] == upper || code[at] == upper - 'A' + 'a');
  };
  // A bare "ZV" has no version to judge and counts as foreign.
  if (!prefix_is(0, 'Z') || !prefix_is(1, 'V') || code.size() < 3) {
    out.error = CodeError::Foreign;
    return out;
  }
  if (code[2] != kVersion) {
    // Only a higher digit means a newer code: "ZV2" is Newer, while "ZV0" and "ZVA" are Foreign.
    out.error = code[2] > kVersion && code[2] <= '9' ? CodeError::Newer : CodeError::Foreign;
    return out;
  }
  // Set ahead, so that each early return below reports damage.
  out.error = CodeError::Damaged;
  const std::optional<std::string> bytes = from_base32(std::string_view(code).substr(3));
  // Four bytes of checksum and at least one of payload; this also keeps the subtractions below
  // from wrapping.
  if (!bytes || bytes->size() < 5) return out;
  const std::string_view body = std::string_view(*bytes).substr(0, bytes->size() - 4);
  std::uint32_t crc = 0;
  for (std::size_t i = bytes->size() - 4; i < bytes->size(); ++i) crc = crc << 8 | static_cast<unsigned char>((*bytes)[i]);
  if (crc != crc32(body)) return out;
  // A matching checksum shows only that the bytes are as they were sealed, so the ranges are still
  // checked.
  std::optional<TransferData> data = read_payload(body);
  if (!data) return out;
  out.error = CodeError::None;
  out.data = std::move(*data);
  return out;
}

}  // namespace zv
