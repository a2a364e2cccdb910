/*
 * Reads the text form of a level into a LevelFile, writes one back out, and looks up letters and
 * screen positions. A Parser goes through the text once, first as header lines with keys, then,
 * after the 'grid' line, as rows of board and goal cells. The first problem ends the parse with a
 * message that carries the file name and line, and no level is returned. format_level() writes the
 * same grammar, so a change to the format has to be made in both.
 */
#include "model/level_file.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "model/level_name.h"

namespace zv {

namespace {

constexpr std::string_view kBoardLetters = "BYRPGo.";
constexpr std::string_view kGoalLetters = "BYRPG.";
constexpr std::string_view kSlideLetters = "LRUD";
constexpr int kMaxOrigin = 10000;   // keeps every cell position far inside int

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// The words are views into s, so they last no longer than its text. Runs of blanks count as one
// break: " a  b " gives "a" and "b".
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && is_space(s[i])) ++i;
    std::size_t start = i;
    while (i < s.size() && !is_space(s[i])) ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// The whole text must be the number: "12x", "+5", an empty text and a value too large for Int all
// give nothing.
template <typename Int>
std::optional<Int> to_number(std::string_view s) {
  Int value{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

std::string quoted(char c) { return std::string("'") + c + "'"; }

std::size_t utf8_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// The NN of "levelNN.txt", when the name has that form.
std::optional<int> number_in_file_name(std::string_view name) {
  constexpr std::string_view prefix = "level", suffix = ".txt";
  // A name longer than both fixed parts has at least one character between them, and the
  // subtractions below cannot wrap. "level07.txt" leaves "07", hence 7.
  if (name.size() <= prefix.size() + suffix.size()) return std::nullopt;
  if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
  if (name.substr(name.size() - suffix.size()) != suffix) return std::nullopt;
  std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  return to_number<int>(digits);
}

// Good for one run(): the members gather state from line to line and the finished level is moved
// out. The text and file name are views, so the caller's strings must outlive the parser. Line
// numbers start at 1, which lets 0 mean "not seen" in key_line_ and marker_line_.
class Parser {
 public:
  Parser(std::string_view text, std::string_view file_name) : text_(text), file_(file_name) {}

  LevelParse run() {
    LevelParse out;
    if (!parse_lines()) {
      out.error = error_;
      return out;
    }
    out.level = std::move(level_);
    return out;
  }

 private:
  bool fail(int line, const std::string& what) {
    error_ = std::string(file_) + ":" + std::to_string(line) + ": " + what;
    return false;
  }

  bool parse_lines() {
    int line_no = 0;
    std::size_t pos = 0;
    // The <= lets an empty text, or what follows a final newline, count as one empty line; the
    // break below ends the loop once the end of the text is reached. finish() is told the number
    // of that last line.
    while (pos <= text_.size()) {
      std::size_t end = text_.find('\n', pos);
      if (end == std::string_view::npos) end = text_.size();
      std::string_view line = text_.substr(pos, end - pos);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++line_no;
      if (!(in_grid_ ? grid_line(line, line_no) : header_line(line, line_no))) return false;
      if (end == text_.size()) break;
      pos = end + 1;
    }
    return finish(line_no);
  }

  bool header_line(std::string_view line, int line_no) {
    std::string_view body = trim(line);
    if (!body.empty() && body.front() == '#') {
      // Comment lines ahead of the first key form the heading, less one space after the '#', which
      // format_level() puts back. Later comment lines are dropped.
      if (!seen_key_) {
        body.remove_prefix(1);
        if (!body.empty() && body.front() == ' ') body.remove_prefix(1);
        level_.heading.emplace_back(body);
      }
      return true;
    }
    body = trim(body.substr(0, body.find('#')));
    if (body.empty()) return true;
    seen_key_ = true;
    std::vector<std::string_view> w = words(body);
    std::string_view key = w.front();
    std::vector<std::string_view> values(w.begin() + 1, w.end());
    if (key == "grid") {
      if (!values.empty()) return fail(line_no, "'grid' stands alone on its line");
      // From the next line on parse_lines() calls grid_line(), so no key can follow and the header
      // must be complete now.
      in_grid_ = true;
      grid_line_no_ = line_no;
      return check_header(line_no);
    }
    // A key's position in this list is its index in key_line_, in the switch below and in
    // kRequired, and check_header() uses 5 for 'optimal', so they must change together.
    static constexpr std::string_view kKeys[] = {"level", "origin", "seed", "params", "solution", "optimal", "picture"};
    int index = -1;
    for (int i = 0; i < 7; ++i)
      if (kKeys[i] == key) index = i;
    if (index < 0) return fail(line_no, "unknown key '" + std::string(key) + "'");
    if (key_line_[index] != 0)
      return fail(line_no, "key '" + std::string(key) + "' appears twice (first on line " +
                               std::to_string(key_line_[index]) + ")");
    key_line_[index] = line_no;
    switch (index) {
      case 0: return parse_level_number(values, line_no);
      case 1: return parse_origin(values, line_no);
      case 2: return parse_seed(values, line_no);
      case 3: level_.params = std::string(trim(body.substr(key.size()))); return true;
      case 4: return parse_solution(values, line_no);
      case 5: return parse_optimal(values, line_no);
      default: return parse_picture(std::string(trim(body.substr(key.size()))), line_no);
    }
  }

  bool parse_level_number(const std::vector<std::string_view>& v, int line_no) {
    std::optional<int> n = v.size() == 1 ? to_number<int>(v[0]) : std::nullopt;
    if (!n) return fail(line_no, "'level' takes one whole number");
    if (*n < 1 || *n > 45) return fail(line_no, "level number " + std::to_string(*n) + " is outside 1..45");
    std::optional<int> named = number_in_file_name(file_);
    if (named && *named != *n)
      return fail(line_no, "level " + std::to_string(*n) + " does not match the file name " + std::string(file_));
    level_.number = *n;
    return true;
  }

  bool parse_origin(const std::vector<std::string_view>& v, int line_no) {
    std::optional<int> x = v.size() == 2 ? to_number<int>(v[0]) : std::nullopt;
    std::optional<int> y = v.size() == 2 ? to_number<int>(v[1]) : std::nullopt;
    if (!x || !y) return fail(line_no, "'origin' takes two whole numbers, x and y");
    for (auto [value, axis] : {std::pair{*x, "x"}, std::pair{*y, "y"}}) {
      if (value < 0 || value > kMaxOrigin)
        return fail(line_no, std::string("origin ") + axis + " " + std::to_string(value) + " is outside 0.." +
                                 std::to_string(kMaxOrigin));
      // Cells are 100 apart, so an origin on a multiple of 50 keeps the whole board on the same
      // lattice: 150 and 200 pass, 175 does not. The range was checked first, so the remainder is
      // not negative.
      if (value % 100 != 0 && value % 100 != 50)
        return fail(line_no, std::string("origin ") + axis + " " + std::to_string(value) +
                                 " is off the cell lattice (mod 100 must be 0 or 50)");
    }
    level_.origin_x = *x;
    level_.origin_y = *y;
    return true;
  }

  bool parse_seed(const std::vector<std::string_view>& v, int line_no) {
    std::optional<std::uint64_t> s = v.size() == 1 ? to_number<std::uint64_t>(v[0]) : std::nullopt;
    if (!s) return fail(line_no, "'seed' takes one whole number");
    level_.seed = *s;
    return true;
  }

  bool parse_solution(const std::vector<std::string_view>& v, int line_no) {
    std::optional<int> n = v.empty() ? std::nullopt : to_number<int>(v[0]);
    if (!n || *n < 0) return fail(line_no, "'solution' takes its length, then the slides");
    std::string slides;
    // The slides may be split into groups: "solution 5 LLU RD" becomes "LLURD", whose 5 letters
    // match the stated length.
    for (std::size_t i = 1; i < v.size(); ++i) slides += v[i];
    for (char c : slides)
      if (kSlideLetters.find(c) == std::string_view::npos)
        return fail(line_no, "slide " + quoted(c) + " is not one of L R U D");
    if (static_cast<std::size_t>(*n) != slides.size())
      return fail(line_no, "solution length " + std::to_string(*n) + " does not match its " +
                               std::to_string(slides.size()) + " slides");
    level_.solution = std::move(slides);
    return true;
  }

  bool parse_optimal(const std::vector<std::string_view>& v, int line_no) {
    if (v.size() == 1 && v[0] == "yes") {
      // The lower bound is left for check_header() to fill in, as the 'solution' line may come
      // after this one.
      level_.optimal = true;
      return true;
    }
    std::optional<int> n = v.size() == 2 && v[0] == "lower-bound" ? to_number<int>(v[1]) : std::nullopt;
    if (!n || *n < 0) return fail(line_no, "'optimal' takes 'yes' or 'lower-bound N'");
    level_.optimal = false;
    level_.lower_bound = *n;
    return true;
  }

  // Shown small under the goal miniature: short, letters and digits (level_name.h).
  bool parse_picture(std::string name, int line_no) {
    const auto chars = code_points(name);
    // The limit counts characters, not bytes. Text that is not UTF-8 has no characters to count,
    // so unless it is empty it passes this test and the loop and is refused after them.
    if (name.empty() || (chars && chars->size() > kMaxPictureName))
      return fail(line_no, "'picture' takes a name of 1.." + std::to_string(kMaxPictureName) + " characters");
    // The variable at is the byte offset of character i, moved on by that character's length, so
    // the message can quote a whole letter even when it takes several bytes.
    for (std::size_t i = 0, at = 0; i < (chars ? chars->size() : 0); at += utf8_length((*chars)[i++]))
      if (!name_character((*chars)[i]))
        return fail(line_no, "picture name letter '" + name.substr(at, utf8_length((*chars)[i])) +
                                 "' is not a letter, digit, space or '-'");
    if (!chars) return fail(line_no, "picture name is not UTF-8 text");
    if (name.find("  ") != std::string::npos) return fail(line_no, "picture name words are separated by single spaces");
    level_.picture = std::move(name);
    return true;
  }

  bool check_header(int line_no) {
    static constexpr std::pair<int, const char*> kRequired[] = {
        {0, "level"}, {1, "origin"}, {4, "solution"}, {5, "optimal"}};
    for (auto [index, name] : kRequired)
      if (key_line_[index] == 0) return fail(line_no, std::string("key '") + name + "' is missing before 'grid'");
    const int length = static_cast<int>(level_.solution.size());
    // A proven solution's length is its own lower bound. Otherwise the bound may equal the length
    // but not exceed it, since the solution given shows that so many slides suffice.
    if (level_.optimal) {
      level_.lower_bound = length;
    } else if (level_.lower_bound > length) {
      return fail(key_line_[5], "lower bound " + std::to_string(level_.lower_bound) +
                                    " exceeds the solution length " + std::to_string(length));
    }
    return true;
  }

  // Splits one side of a grid line into its single-letter cells.
  bool split_cells(std::string_view side, const char* which, int line_no, std::string& cells) {
    // Cuts at single spaces, so two in a row leave an empty piece, which fails the one-letter
    // test, as does an empty side. "B Y o" appends "BYo" to cells.
    std::size_t i = 0;
    while (true) {
      std::size_t end = side.find(' ', i);
      if (end == std::string_view::npos) end = side.size();
      std::string_view cell = side.substr(i, end - i);
      if (cell.size() != 1)
        return fail(line_no, std::string("cells on the ") + which + " must be single letters separated by single spaces");
      cells += cell[0];
      if (end == side.size()) return true;
      i = end + 1;
    }
  }

  bool grid_line(std::string_view line, int line_no) {
    std::string_view body = trim(line);
    if (body.empty() || body.front() == '#') return true;
    if (line.find('#') != std::string_view::npos) return fail(line_no, "'#' is not allowed inside the grid");
    while (!line.empty() && is_space(line.back())) line.remove_suffix(1);
    if (is_space(line.front())) return fail(line_no, "grid line starts with a space");
    if (line.find('\t') != std::string_view::npos) return fail(line_no, "grid cells are separated by spaces, not tabs");
    std::size_t bar = line.find('|');
    if (bar == std::string_view::npos) return fail(line_no, "grid line has no '|' between board and goal");
    if (line.find('|', bar + 1) != std::string_view::npos) return fail(line_no, "grid line has more than one '|'");
    // The tests run left to right, so bar - 1 is read only when bar is at least 2. In "B | Y" the
    // bar is at 2, the left side is the first bar - 1 = 1 character and the right one starts at
    // bar + 2 = 4.
    if (bar < 2 || line[bar - 1] != ' ' || bar + 1 >= line.size() || line[bar + 1] != ' ')
      return fail(line_no, "'|' needs one space on each side and cells on both");
    std::string left, right;
    if (!split_cells(line.substr(0, bar - 1), "left", line_no, left)) return false;
    if (!split_cells(line.substr(bar + 2), "right", line_no, right)) return false;
    if (level_.board.rows == 0) level_.board.cols = level_.goal.cols = static_cast<int>(left.size());
    const std::size_t width = static_cast<std::size_t>(level_.board.cols);
    if (left.size() != width)
      return fail(line_no, "grid line has " + std::to_string(left.size()) + " cells on the left, expected " +
                               std::to_string(width));
    if (right.size() != width)
      return fail(line_no, "grid line has " + std::to_string(right.size()) + " cells on the right, expected " +
                               std::to_string(width));
    for (std::size_t c = 0; c < width; ++c) {
      const std::string column = "column " + std::to_string(c + 1);
      if (kBoardLetters.find(left[c]) == std::string_view::npos)
        return fail(line_no, "unknown board letter " + quoted(left[c]) + " in " + column);
      if (kGoalLetters.find(right[c]) == std::string_view::npos)
        return fail(line_no, "unknown goal letter " + quoted(right[c]) + " in " + column);
      if (right[c] != kNoCellLetter && left[c] == kNoCellLetter)
        return fail(line_no, "goal entry " + quoted(right[c]) + " in " + column + " lies outside the board");
      if (left[c] == kMarkerLetter) {
        if (marker_line_ != 0)
          return fail(line_no, "second empty cell 'o' (first on line " + std::to_string(marker_line_) +
                                   "); a board has exactly one");
        marker_line_ = line_no;
      }
    }
    // Both grids grow by a full row, only after the row has passed its checks, so their letters
    // hold exactly rows times cols characters.
    level_.board.letters += left;
    level_.goal.letters += right;
    ++level_.board.rows;
    ++level_.goal.rows;
    last_grid_line_ = line_no;
    return true;
  }

  bool finish(int last_line) {
    if (!in_grid_) return fail(last_line, "no 'grid' line");
    if (level_.board.rows == 0) return fail(grid_line_no_, "the grid has no lines");
    if (marker_line_ == 0) return fail(last_grid_line_, "the board has no empty cell 'o'");
    return true;
  }

  std::string_view text_;
  std::string_view file_;
  LevelFile level_;
  std::string error_;
  bool in_grid_ = false;
  bool seen_key_ = false;
  int key_line_[7] = {};
  int grid_line_no_ = 0;
  int last_grid_line_ = 0;
  int marker_line_ = 0;
};

// Goes row by row from row 0; a letter that names no colour is skipped, so the list can be shorter
// than the grid and is empty for a grid without colours.
std::vector<PlacedColour> placed_colours(const LevelFile& level, const LetterGrid& grid) {
  std::vector<PlacedColour> out;
  for (int r = 0; r < grid.rows; ++r)
    for (int c = 0; c < grid.cols; ++c)
      if (std::optional<Colour> colour = colour_from_letter(grid.at(c, r))) {
        ScreenPoint p = cell_position(level, c, r);
        out.push_back({*colour, p.x, p.y});
      }
  return out;
}

}  // namespace

char colour_letter(Colour c) { return kColourTable[static_cast<std::size_t>(c)].letter; }
std::string_view colour_kind(Colour c) { return kColourTable[static_cast<std::size_t>(c)].kind; }
std::string_view colour_name(Colour c) { return kColourTable[static_cast<std::size_t>(c)].name; }

std::optional<Colour> colour_from_letter(char letter) {
  for (Colour c : kColours)
    if (colour_letter(c) == letter) return c;
  return std::nullopt;
}

// Points into kSlides; nullptr for a letter that is no slide, which callers must test for, as
// sliding_block() does.
const SlideInfo* slide_info(char letter) {
  for (const SlideInfo& s : kSlides)
    if (s.letter == letter) return &s;
  return nullptr;
}

LevelParse parse_level(std::string_view text, std::string_view file_name) {
  return Parser(text, file_name).run();
}

LevelParse load_level_file(const std::string& path) {
  std::string name = path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
  // C stdio rather than streams, which would be most of the web build's module.
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return LevelParse{std::nullopt, name + ":0: cannot read the file"};
  std::string text;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  // fread() returns 0 both at the end and on an error, so ferror() has to tell them apart, and
  // must do so before fclose() ends the stream.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return LevelParse{std::nullopt, name + ":0: cannot read the file"};
  return parse_level(text, name);
}

std::string format_level(const LevelFile& level) {
  std::string out;
  // An empty heading line becomes a bare '#' without a trailing space; header_line() takes off the
  // one space that the others get.
  for (const std::string& line : level.heading) out += line.empty() ? "#\n" : "# " + line + "\n";
  out += "level " + std::to_string(level.number) + "\n";
  if (!level.picture.empty()) out += "picture " + level.picture + "\n";
  out += "origin " + std::to_string(level.origin_x) + " " + std::to_string(level.origin_y) + "\n";
  if (level.seed) out += "seed " + std::to_string(*level.seed) + "\n";
  if (!level.params.empty()) out += "params " + level.params + "\n";
  out += "solution " + std::to_string(level.solution.size());
  if (!level.solution.empty()) out += " " + level.solution;
  out += "\n";
  out += level.optimal ? std::string("optimal yes\n") : "optimal lower-bound " + std::to_string(level.lower_bound) + "\n";
  out += "grid\n";
  for (int r = 0; r < level.board.rows; ++r) {
    // Cells on the left are followed by a space and those on the right preceded by one, which
    // gives the single spaces around '|' that grid_line() requires: "B o | . Y".
    for (int c = 0; c < level.board.cols; ++c) {
      out += level.board.at(c, r);
      out += ' ';
    }
    out += '|';
    for (int c = 0; c < level.goal.cols; ++c) {
      out += ' ';
      out += level.goal.at(c, r);
    }
    out += '\n';
  }
  return out;
}

// The origin is the position of column 0, row 0. With origin x 150, column 2 lies at 150 + 200 =
// 350.
ScreenPoint cell_position(const LevelFile& level, int col, int row) {
  return {level.origin_x + 100 * col, level.origin_y + 100 * row};
}

std::string level_file_name(int number) {
  std::string digits = std::to_string(number);
  if (digits.size() < 2) digits.insert(0, "0");
  return "level" + digits + ".txt";
}

// dc and dr lead from the empty cell to the block that the slide moves, counted in cells of 100.
// With the empty cell at the board's edge the result may lie outside the board.
ScreenPoint sliding_block(ScreenPoint empty, char move) {
  const SlideInfo* slide = slide_info(move);
  if (!slide) slide = &kSlides[3];  // as before: anything else counts as a slide down
  return {empty.x + 100 * slide->dc, empty.y + 100 * slide->dr};
}

std::vector<PlacedColour> level_blocks(const LevelFile& level) { return placed_colours(level, level.board); }

std::vector<PlacedColour> level_goal(const LevelFile& level) { return placed_colours(level, level.goal); }

ScreenPoint level_marker(const LevelFile& level) {
  for (int r = 0; r < level.board.rows; ++r)
    for (int c = 0; c < level.board.cols; ++c)
      if (level.board.at(c, r) == kMarkerLetter) return cell_position(level, c, r);
  // Reached only for a grid without 'o'; parse_level() refuses such a file, but a LevelFile filled
  // in directly can have one.
  return {};
}

}  // namespace zv
