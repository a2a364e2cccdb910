/*
 * Keeps one day's results in three structures that must agree: the tree holds each result's key,
 * the device table maps an id to its key there, and the top map pairs the best keys with names. A
 * change enters the tree before enter_top() runs, since that asks the tree for the new key's rank.
 * Text for the top ten is rebuilt only when it may differ, so reply() copies it and adds the
 * device's own record. A bulk read skips names and text in add_loaded() and settles both with one
 * set_top().
 */
#include "server/day_ranking.h"

#include <cstring>
#include <random>

#include "protocol/daily_format.h"

namespace zv::server {

namespace {

// SipHash-1-3 (Aumasson and Bernstein), the keyed hash hash tables use
// against inputs chosen to collide.
std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct SipState {
  std::uint64_t v0, v1, v2, v3;
  void round() {
    v0 += v1, v1 = rotl(v1, 13), v1 ^= v0, v0 = rotl(v0, 32);
    v2 += v3, v3 = rotl(v3, 16), v3 ^= v2;
    v0 += v3, v3 = rotl(v3, 21), v3 ^= v0;
    v2 += v1, v1 = rotl(v1, 17), v1 ^= v2, v2 = rotl(v2, 32);
  }
  void eat(std::uint64_t m) {
    v3 ^= m;
    round();
    v0 ^= m;
  }
};

// Full 8-byte words go in little-endian, then a last word with the length in its top byte and the
// leftover bytes below. A 10-byte id gives one full word, then a word with bytes 8 and 9 in its
// low 16 bits and 10 at the top.
std::uint64_t siphash13(std::uint64_t k0, std::uint64_t k1, std::string_view data) {
  SipState s{0x736f6d6570736575ULL ^ k0, 0x646f72616e646f6dULL ^ k1, 0x6c7967656e657261ULL ^ k0,
             0x7465646279746573ULL ^ k1};
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  std::size_t n = data.size(), i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t m = 0;
    for (int b = 7; b >= 0; --b) m = (m << 8) | p[i + static_cast<std::size_t>(b)];
    s.eat(m);
  }
  std::uint64_t last = static_cast<std::uint64_t>(n) << 56;
  for (std::size_t b = 0; i + b < n; ++b) last |= static_cast<std::uint64_t>(p[i + b]) << (8 * b);
  s.eat(last);
  s.v2 ^= 0xff;
  for (int r = 0; r < 3; ++r) s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

std::uint64_t random_word() {
  std::random_device rd;
  return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
}

// The order packs moves above 32 bits of frames, so one integer comparison ranks by moves first: 3
// moves and 50 frames are (3 << 32) + 50.
int moves_of(const RankKey& k) { return static_cast<int>(k.order >> 32); }
std::int64_t frames_of(const RankKey& k) { return static_cast<std::int64_t>(k.order & 0xffffffffu); }

void append_record(std::string& out, std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (std::string_view f : fields) {
    if (!first) out += daily_format::kFieldSeparator;
    out += f;
    first = false;
  }
  // The last record is closed too, so reply() can append another directly.
  out += daily_format::kRecordSeparator;
}

}  // namespace

// The slot count must be a power of two, because probe() and grow() mask with size - 1; doubling
// keeps it so.
DeviceIndex::DeviceIndex() : key0_(random_word()), key1_(random_word()), slots_(1024) {}

std::uint64_t DeviceIndex::hash(std::string_view device) const { return siphash13(key0_, key1_, device); }

// An id never crosses a chunk's end, so one division finds it: position 1048586 is chunk 1, offset
// 10.
std::string_view DeviceIndex::device_at(std::uint64_t at) const {
  const char* p = arena_[at / kArenaChunk].get() + at % kArenaChunk;
  std::size_t len = static_cast<unsigned char>(p[0]) | (static_cast<std::size_t>(static_cast<unsigned char>(p[1])) << 8);
  return {p + 2, len};
}

DeviceIndex::Record& DeviceIndex::record(std::uint32_t index) const {
  return records_[index / kRecordsPerChunk][index % kRecordsPerChunk];
}

// Ends only because set() keeps at least a quarter of the slots empty. The stored hash is compared
// first, which spares reading the arena for most other ids.
std::size_t DeviceIndex::probe(std::string_view device, std::uint32_t h) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = h & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.record == 0) return i;
    if (s.hash == h && device_at(record(s.record - 1).at) == device) return i;
  }
}

const RankKey* DeviceIndex::find(std::string_view device) const {
  const Slot& s = slots_[probe(device, static_cast<std::uint32_t>(hash(device)))];
  if (!s.record) return nullptr;
  const RankKey& key = record(s.record - 1).key;
  return key == kForgotten ? nullptr : &key;
}

// The slot stays taken: emptying it would cut the run of probes and hide ids placed after it. A
// later set() reuses the record.
void DeviceIndex::forget(std::string_view device) {
  const Slot& s = slots_[probe(device, static_cast<std::uint32_t>(hash(device)))];
  if (s.record) record(s.record - 1).key = kForgotten;
}

void DeviceIndex::set(std::string_view device, const RankKey& key) {
  const auto h = static_cast<std::uint32_t>(hash(device));
  Slot& s = slots_[probe(device, h)];
  if (s.record) {
    record(s.record - 1).key = key;
    return;
  }
  const std::size_t need = device.size() + 2;
  // Also true for the very first id, as arena_used_ starts at a full chunk. The rest of the old
  // chunk stays unused.
  if (arena_used_ + need > kArenaChunk) {
    arena_.push_back(std::make_unique<char[]>(kArenaChunk));
    arena_used_ = 0;
  }
  char* p = arena_.back().get() + arena_used_;
  // Two length bytes limit an id to 65535 bytes.
  p[0] = static_cast<char>(device.size() & 0xff);
  p[1] = static_cast<char>(device.size() >> 8);
  std::memcpy(p + 2, device.data(), device.size());
  const std::uint64_t at = (arena_.size() - 1) * kArenaChunk + arena_used_;
  arena_used_ += need;
  if (count_ % kRecordsPerChunk == 0) records_.push_back(std::make_unique<Record[]>(kRecordsPerChunk));
  record(static_cast<std::uint32_t>(count_)) = {at, key};
  s = {h, static_cast<std::uint32_t>(++count_)};
  // With 1024 slots the 769th device triggers this (3076 > 3072). It must come last, since growing
  // replaces the slots that s refers to.
  if (count_ * 4 > slots_.size() * 3) grow();
}

void DeviceIndex::grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (!s.record) continue;
    // The stored hash suffices, without reading ids: hash 1025 sits at slot 1 of 1024 and starts
    // at 1025 of 2048. All ids differ, so the first empty slot will do.
    std::size_t i = s.hash & mask;
    while (slots_[i].record) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

std::size_t DeviceIndex::bytes() const {
  return slots_.size() * sizeof(Slot) + records_.size() * kRecordsPerChunk * sizeof(Record) +
         arena_.size() * kArenaChunk;
}

bool DayRanking::apply(const DailyChange& c) {
  const RankKey key = rank_key(c.moves, c.frames, c.seq);
  // No device is recorded for a standalone result; a repeat shows only by its key being in the
  // tree already.
  if (c.standalone) {
    if (!tree_.insert(key)) return false;
    enter_top(key, c.name);
    return true;
  }
  if (const RankKey* now = devices_.find(c.device)) {
    // A device's row only changes to a strictly better result; an equal one keeps the earlier.
    if (now->order <= key.order) return false;
    // A copy, because set() below overwrites the record that now points to. The old key leaves the
    // tree and the names before the new one enters, so the device is not ranked or named twice.
    const RankKey old = *now;
    tree_.erase(old);
    const bool was_top = top_.erase(old) > 0;
    devices_.set(c.device, key);
    tree_.insert(key);
    enter_top(key, c.name);
    if (was_top) rebuild_top_text();
    return true;
  }
  devices_.set(c.device, key);
  tree_.insert(key);
  enter_top(key, c.name);
  return true;
}

bool DayRanking::remove(const DailyChange& c) {
  const RankKey key = rank_key(c.moves, c.frames, c.seq);
  // A result since replaced by the device's better one has already left the tree, so its late
  // removal changes nothing.
  if (!tree_.erase(key)) return false;
  if (!c.standalone) {
    const RankKey* now = devices_.find(c.device);
    if (now && *now == key) devices_.forget(c.device);
  }
  // The names below move up, but none is added at the end; short_of_names() tells when too few
  // remain.
  if (top_.erase(key)) rebuild_top_text();
  return true;
}

void DayRanking::add_loaded(const DailyChange& row) {
  const RankKey key = rank_key(row.moves, row.frames, row.seq);
  if (!row.standalone) {
    if (const RankKey* now = devices_.find(row.device)) {
      // Of two rows for one device the better stays, whichever comes first.
      if (now->order <= key.order) return;
      tree_.erase(*now);
    }
    devices_.set(row.device, key);
  }
  tree_.insert(key);
}

void DayRanking::set_top(const std::vector<DailyChange>& best) {
  top_.clear();
  for (const DailyChange& c : best) {
    if (top_.size() < kNamed) top_[rank_key(c.moves, c.frames, c.seq)] = c.name;
  }
  rebuild_top_text();
}

void DayRanking::enter_top(const RankKey& key, const std::string& name) {
  // Only where it keeps the names the best ones without a gap (a deletion
  // may have left fewer than kNamed).
  const std::size_t rank = tree_.rank(key);
  // Ranks count from 0 here. With 12 names kept, rank 12 extends them, but rank 13 is turned away
  // because the name at 12 is unknown.
  if (rank >= kNamed || rank > top_.size()) return;
  top_[key] = name;
  if (top_.size() > kNamed) top_.erase(std::prev(top_.end()));
  // Ranks 10 to 19 change only the spare names, not the text.
  if (rank < kTop) rebuild_top_text();
}

void DayRanking::rebuild_top_text() {
  top_text_.clear();
  std::size_t rank = 0;
  for (const auto& [key, name] : top_) {
    if (rank == kTop) break;
    append_record(top_text_, {std::to_string(++rank), name, std::to_string(moves_of(key)), std::to_string(frames_of(key))});
  }
}

std::string DayRanking::reply(std::string_view device) const {
  std::string out = top_text_;
  if (device.empty()) return out;
  if (const RankKey* key = devices_.find(device)) {
    append_record(out, {daily_format::kOwnRecord, std::to_string(tree_.rank(*key) + 1), std::to_string(moves_of(*key)),
                        std::to_string(frames_of(*key))});
  }
  return out;
}

std::optional<RankKey> DayRanking::key_at(std::size_t rank) const {
  if (rank < 1) return std::nullopt;
  const std::vector<RankKey> best = tree_.first(rank);
  // Asking for rank 5 among 3 results yields 3 keys, so there is none to return.
  if (best.size() < rank) return std::nullopt;
  return best.back();
}

std::optional<std::size_t> DayRanking::rank_of(std::string_view device) const {
  const RankKey* key = devices_.find(device);
  if (!key) return std::nullopt;
  return tree_.rank(*key) + 1;
}

}  // namespace zv::server
