/*
 * Turns a small level into one short code and back. code_problem() is the gate at both ends: the
 * encoder returns an empty text for a level it refuses, and the decoder applies it to what it has
 * read. Encoding lists the level as fields, folds them into one large number and writes that in
 * base 32 between a two-character start and the check digits. Decoding takes the fields off in the
 * same order, so the two functions must change together.
 */
#include "model/level_code.h"

#include <cstdint>
#include <vector>

#include "model/level_name.h"

namespace zv {

namespace {

// Crockford's base 32: digits and capitals without I, L, O and U, so no two
// look alike and no word spells itself by chance.
constexpr std::string_view kDigits = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr char kMark = 'Z';
constexpr char kVersion = '1';
constexpr std::size_t kCheckDigits = 4;        // 20 bits
constexpr std::string_view kContents = "oBYRPG";   // a cell's content, after the wall
constexpr std::string_view kGoals = ".BYRPG";
// Value 0 is a wall, anything else is 1 + 6 * content + goal, at most 1 + 30 + 5 = 36. A 'B' block
// on a 'Y' goal is 1 + 6 + 2 = 9, and reading gives (9 - 1) / 6 = 1 and (9 - 1) % 6 = 2.
constexpr std::uint32_t kCellRadix = 1 + 6 * 6;   // a wall, or a content and a goal
// A name's characters: 64 plain ones, or the escape and a code point of U+0080 … U+07FF.
constexpr std::string_view kPlain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -";
constexpr std::uint32_t kEscape = 64;
constexpr std::uint32_t kWideFirst = 0x80, kWideRadix = 0x800 - 0x80;

// A whole number of any size, in 32-bit limbs, least significant first.
class Natural {
 public:
  // Replaces the number n by n * radix + digit. A product of two 32-bit values plus a 32-bit carry
  // still fits in 64 bits, so nothing is lost.
  void mul_add(std::uint32_t radix, std::uint32_t digit) {
    std::uint64_t carry = digit;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t v = std::uint64_t{limb} * radix + carry;
      limb = static_cast<std::uint32_t>(v);
      carry = v >> 32;
    }
    if (carry) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }
  // Divides the number in place and returns the remainder; the radix must not be zero. The
  // remainder carried down from the higher limbs is below the radix, so the quotient fits in 32
  // bits. Leading zero limbs are dropped because zero() only looks for an empty vector. Dividing
  // zero yields 0.
  std::uint32_t div_mod(std::uint32_t radix) {
    std::uint64_t rest = 0;
    for (auto it = limbs_.rbegin(); it != limbs_.rend(); ++it) {
      const std::uint64_t v = rest << 32 | *it;
      *it = static_cast<std::uint32_t>(v / radix);
      rest = v % radix;
    }
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    return static_cast<std::uint32_t>(rest);
  }
  bool zero() const { return limbs_.empty(); }

 private:
  std::vector<std::uint32_t> limbs_;
};

// The level as fields of a mixed-radix number, the first field the least
// significant: the encoder lists them, the decoder takes them off in order.
struct Field {
  // A value must be below its radix, or it would spill into the next field when the number is
  // taken apart.
  std::uint32_t value, radix;
};

std::uint32_t checksum(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return (h ^ (h >> 20)) & 0xfffff;
}

// Fills the digits from the right, five bits at a time, so leading zeros stay and the width is
// fixed: a sum of 33 gives "0011".
std::string check_digits(std::string_view text) {
  std::uint32_t sum = checksum(text);
  std::string out(kCheckDigits, '0');
  for (std::size_t i = kCheckDigits; i-- > 0; sum >>= 5) out[i] = kDigits[sum & 31];
  return out;
}

int digit_of(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const std::size_t at = kDigits.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

bool alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// Sizes are checked first, since the loop indexes both grids by the same position and columns
// times rows is formed only once both are in range.
std::optional<std::string> code_problem(const CodeLevel& level) {
  const LetterGrid& b = level.board;
  if (b.cols < kMinCodeCols || b.cols > kMaxCodeCols || b.rows < kMinCodeRows || b.rows > kMaxCodeRows)
    return "a shared board has 3 to 6 columns and 3 to 7 rows";
  if (level.goal.cols != b.cols || level.goal.rows != b.rows ||
      b.letters.size() != static_cast<std::size_t>(b.cols * b.rows) || level.goal.letters.size() != b.letters.size())
    return std::string("the board and the goal differ in size");
  int empties = 0;
  for (std::size_t i = 0; i < b.letters.size(); ++i) {
    const char cell = b.letters[i], goal = level.goal.letters[i];
    if (cell != kNoCellLetter && kContents.find(cell) == std::string_view::npos)
      return "unknown board letter '" + std::string(1, cell) + "'";
    if (kGoals.find(goal) == std::string_view::npos) return "unknown goal letter '" + std::string(1, goal) + "'";
    if (cell == kNoCellLetter && goal != kNoCellLetter) return std::string("a goal entry lies on a wall");
    empties += cell == kMarkerLetter;
  }
  if (empties != 1) return std::string("a board has exactly one empty cell");
  if (!level.name.empty())
    if (auto problem = name_problem(level.name)) return problem;
  if (level.par < 1 || level.par > kMaxCodePar) return "a par is 1 to " + std::to_string(kMaxCodePar);
  return std::nullopt;
}

std::string encode_level_code(const CodeLevel& level) {
  if (code_problem(level)) return "";
  std::vector<Field> fields{{static_cast<std::uint32_t>(level.board.cols - kMinCodeCols), kMaxCodeCols - kMinCodeCols + 1},
                            {static_cast<std::uint32_t>(level.board.rows - kMinCodeRows), kMaxCodeRows - kMinCodeRows + 1},
                            {static_cast<std::uint32_t>(level.par), kMaxCodePar + 1}};
  for (std::size_t i = 0; i < level.board.letters.size(); ++i) {
    const char cell = level.board.letters[i];
    const auto content = static_cast<std::uint32_t>(kContents.find(cell));
    const auto goal = static_cast<std::uint32_t>(kGoals.find(level.goal.letters[i]));
    fields.push_back({cell == kNoCellLetter ? 0 : 1 + content * 6 + goal, kCellRadix});
  }
  const std::vector<char32_t> name = *code_points(level.name);
  fields.push_back({static_cast<std::uint32_t>(name.size()), kMaxNameLength + 1});
  for (char32_t c : name) {
    const std::size_t plain = c < 0x80 ? kPlain.find(static_cast<char>(c)) : std::string_view::npos;
    if (plain != std::string_view::npos) {
      fields.push_back({static_cast<std::uint32_t>(plain), kEscape + 1});
    } else {
      // An escaped character takes two fields: the escape, then its offset from U+0080. U+0431 is
      // stored as 64 and 0x431 - 0x80 = 945.
      fields.push_back({kEscape, kEscape + 1});
      fields.push_back({static_cast<std::uint32_t>(c - kWideFirst), kWideRadix});
    }
  }
  Natural n;
  // Folding from the last field back leaves the first one least significant. With 1 of radix 4
  // followed by 2 of radix 5, n becomes 2, then 2 * 4 + 1 = 9; the decoder gets 9 % 4 = 1 and then
  // 2.
  for (auto it = fields.rbegin(); it != fields.rend(); ++it) n.mul_add(it->radix, it->value);
  // Digits come out lowest first, so they are put in front. A par is at least 1, so the number is
  // not zero and the body has at least one digit.
  std::string body;
  while (!n.zero()) body.insert(body.begin(), kDigits[n.div_mod(32)]);
  std::string code = std::string{kMark, kVersion} + body;
  return code + check_digits(code);
}

// The order of the checks picks the error: a higher version is reported before the minimum length,
// the digits and the checksum are looked at, since those rules belong to this version.
CodeRead decode_level_code(std::string_view text) {
  auto refused = [](CodeError e) { return CodeRead{std::nullopt, e}; };
  if (text.empty()) return refused(CodeError::Empty);
  if (text.size() > kMaxCodeLength) return refused(CodeError::Oversized);
  std::string code;
  for (char c : text) {
    if (!alnum(c)) return refused(CodeError::Foreign);
    code += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  if (code.size() < 2 || code[0] != kMark) return refused(CodeError::Foreign);
  const int version = digit_of(code[1]);
  if (version < 0) return refused(CodeError::Foreign);
  if (version > kVersion - '0') return refused(CodeError::Newer);
  if (version != kVersion - '0' || code.size() < 2 + 1 + kCheckDigits) return refused(CodeError::Damaged);
  for (char c : code)
    if (digit_of(c) < 0) return refused(CodeError::Damaged);
  const std::string_view signed_part = std::string_view(code).substr(0, code.size() - kCheckDigits);
  if (check_digits(signed_part) != std::string_view(code).substr(code.size() - kCheckDigits))
    return refused(CodeError::Damaged);
  const std::string_view body = signed_part.substr(2);
  if (body.front() == '0') return refused(CodeError::Damaged);   // every code is written without leading zeros

  Natural n;
  for (char c : body) n.mul_add(32, static_cast<std::uint32_t>(digit_of(c)));
  CodeLevel level;
  level.board.cols = level.goal.cols = kMinCodeCols + static_cast<int>(n.div_mod(kMaxCodeCols - kMinCodeCols + 1));
  level.board.rows = level.goal.rows = kMinCodeRows + static_cast<int>(n.div_mod(kMaxCodeRows - kMinCodeRows + 1));
  level.par = static_cast<int>(n.div_mod(kMaxCodePar + 1));
  // If the number runs out early, the remaining fields read as 0 without an error; the checks
  // after the loops refuse a level that is invalid or does not encode back to the same text.
  for (int i = 0; i < level.board.cols * level.board.rows; ++i) {
    const std::uint32_t cell = n.div_mod(kCellRadix);
    level.board.letters += cell == 0 ? kNoCellLetter : kContents[(cell - 1) / 6];
    level.goal.letters += cell == 0 ? kNoCellLetter : kGoals[(cell - 1) % 6];
  }
  const std::uint32_t length = n.div_mod(kMaxNameLength + 1);
  for (std::uint32_t i = 0; i < length; ++i) {
    const std::uint32_t symbol = n.div_mod(kEscape + 1);
    if (symbol < kEscape)
      level.name += kPlain[symbol];
    else
      append_utf8(level.name, kWideFirst + n.div_mod(kWideRadix));
  }
  // Nothing may follow the fields, and the level must be one the encoder writes.
  if (!n.zero() || code_problem(level) || encode_level_code(level) != code) return refused(CodeError::Damaged);
  return CodeRead{std::move(level), CodeError::None};
}

// Finds a likely word and leaves the judging to decode_level_code(). In "try Z1ABCDEF now" the
// second word is taken: more than six characters, starting with the mark and a digit. Once
// "level=" is found, the run behind it is returned even if it is empty.
std::string code_in(std::string_view pasted) {
  // Alphanumeric runs, the one after "level=" (a link) first.
  auto run_at = [&](std::size_t i) {
    std::size_t j = i;
    while (j < pasted.size() && alnum(pasted[j])) ++j;
    return std::string(pasted.substr(i, j - i));
  };
  if (const std::size_t at = pasted.find(kLinkFragmentKey); at != std::string_view::npos)
    return run_at(at + kLinkFragmentKey.size());
  std::vector<std::string> runs;
  for (std::size_t i = 0; i < pasted.size();) {
    if (!alnum(pasted[i])) {
      ++i;
      continue;
    }
    runs.push_back(run_at(i));
    i += runs.back().size();
  }
  // A word like a code: the mark, a version digit, and more than the checksum.
  for (const std::string& run : runs)
    if (run.size() > 2 + kCheckDigits && (run[0] == kMark || run[0] == kMark + ('a' - 'A')) && run[1] >= '0' &&
        run[1] <= '9')
      return run;
  // One word alone is what was meant as the code, whatever it is.
  return runs.size() == 1 ? runs.front() : "";
}

LevelFile code_level_file(const CodeLevel& level, int number, const std::string& solution) {
  LevelFile file;
  file.number = number;
  file.picture = level.name;
  // Where the levels of each size stand: six columns from x 50, seven rows from y 150.
  file.origin_x = 50 * (7 - level.board.cols);
  // Cells are 100 apart, so a row fewer moves the start down by half a cell and keeps the board
  // centred: 7 rows start at 150, 5 rows at 250.
  file.origin_y = 50 * (10 - level.board.rows);
  file.solution = solution;
  file.optimal = true;
  // The solution is taken as shortest, so its length is the lower bound too; level.par is not read
  // here.
  file.lower_bound = static_cast<int>(solution.size());
  file.board = level.board;
  file.goal = level.goal;
  return file;
}

CodeLevel code_level_of(const LevelFile& file, int par) { return CodeLevel{file.board, file.goal, file.picture, par}; }

std::string_view code_error_text(CodeError error) {
  switch (error) {
    case CodeError::None: return "";
    case CodeError::Empty: return "No level code found in that text";
    case CodeError::Foreign: return "That is not a Zorvanta level code";
    case CodeError::Newer: return "That code needs a newer version of the game";
    case CodeError::Oversized: return "That is too long to be a level code";
    case CodeError::Damaged: return "That code is damaged: check its letters";
  }
  return "";
}

}  // namespace zv
