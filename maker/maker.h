#pragma once
// What the screens of made and shared levels share while the game runs: the
// draft on the editor and its check, a pasted (or linked) code and the check
// of its par, the shared level being played, the last play's result, and the
// line the current screen shows and says. Owned by the maker kinds'
// registration (kinds.cpp); the editor, the board, the won screen and
// "My levels" use it. Nothing here touches progress, the total time, the
// records or the leaderboard: a shared level's bests go to my_levels.ini.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/game.h"
#include "maker/draft.h"
#include "maker/my_levels.h"
#include "model/proof.h"
#include "puzzle/levels.h"

namespace zv {

inline constexpr const char* kMakeScreen = "make_room";
inline constexpr const char* kSharedScreen = "shared_room";
inline constexpr const char* kSharedWonScreen = "shared_win_room";
inline constexpr const char* kMyLevelsScreen = "my_levels_room";

// A level to play from a code: proven, so its par holds.
struct SharedLevel {
  std::string code;
  CodeLevel level;
  std::string solution;   // a shortest one, for the hint
};

// How a play of a shared level ended, for its won screen.
struct SharedResult {
  std::string code, name;
  int moves = 0, par = 0, stars = 0;
  double seconds = 0;
  bool hinted = false;
  MyLevel best;   // the entry's bests after this play
};

class Maker {
 public:
  explicit Maker(Game& game);

  Game& game() { return game_; }
  Draft& draft() { return draft_; }
  const Draft& draft() const { return draft_; }
  Layer layer = Layer::Board;
  Paint tool[2] = {Paint::Red, Paint::Red};   // by layer
  int name_dialog = 0;   // the request id of the name prompt awaiting its answer
  int code_dialog = 0;   // and of the code prompt
  // "My levels" as its screen read them when it opened, and the page it shows.
  std::vector<MyLevel> listed;
  int page = 0;
  // A code a link opened the game with, read once "My levels" opens.
  std::string linked_code;

  // --- the editor's check of the draft ---
  void check_draft();
  // The check of the draft as it stands: null before one started or after a change.
  const LevelProof* draft_check() const;
  bool draft_proven() const;
  // Proven, and the maker solved it once: it may be shared.
  bool draft_shareable() const;
  // The draft as a level to play (proven only).
  std::optional<SharedLevel> draft_level() const;

  // --- a code the player pasted, or a link opened the game with ---
  // Reads the code in the text; a readable one is checked (its board must
  // prove to its par) before it is played. What is wrong goes to notice().
  void read_code(const std::string& pasted);
  bool reading_code() const { return code_check_.has_value(); }
  // The player left before the check was over: the code is forgotten.
  void forget_code() { code_check_.reset(); }
  // The player left the editor: a check not over gives its memory back.
  void forget_unfinished_check() {
    if (draft_proof_ && !draft_proof_->done()) draft_proof_.reset();
  }
  // Boards the check of that code has expanded so far.
  std::uint64_t code_checked() const { return code_check_ ? code_check_->proof.result().expansions : 0; }
  // The code a link opened the game with, taken once a run.
  std::optional<std::string> take_opening_code();

  // One slice of whichever check runs (the screen it belongs to calls this
  // every frame); a code that proves opens its board.
  void step_checks(Runtime& runtime);

  // --- playing ---
  // Opens the shared level's board; Back there and on its won screen lead to `back_to`.
  void play(Runtime& runtime, SharedLevel level, const std::string& back_to);
  const SharedLevel& playing() const { return playing_; }
  bool playing_draft() const { return playing_draft_revision_ != kNone; }
  const std::string& back_to() const { return back_to_; }
  // The level the board screen plays (set as it starts, from playing()).
  Level board_level;
  // A solve of the board: kept in my_levels.ini, and on the draft it makes it shareable.
  void solved(Runtime& runtime, const SharedResult& result);
  const SharedResult& last_result() const { return last_result_; }

  // Shares the code (the share sheet, else the clipboard); the notice says which.
  void share(Runtime& runtime, const SharedLevel& level);
  // The line the screen shows (and a screen reader hears): a check's
  // verdict, a refused code, where a shared code went.
  const std::string& notice() const { return notice_; }
  void tell(Runtime& runtime, std::string words);
  // The code last shared, shown in full so that it can be copied by hand.
  const std::string& shown_code() const { return shown_code_; }
  void forget_notice() {
    notice_.clear();
    shown_code_.clear();
  }

 private:
  static constexpr std::uint64_t kNone = ~std::uint64_t{0};
  struct CodeCheck {
    SharedLevel level;
    LevelProof proof;
  };

  Game& game_;
  Draft draft_;
  std::optional<LevelProof> draft_proof_;
  std::uint64_t draft_proof_revision_ = kNone;
  std::uint64_t solved_revision_ = kNone;
  std::optional<CodeCheck> code_check_;
  bool opening_taken_ = false;
  SharedLevel playing_;
  std::uint64_t playing_draft_revision_ = kNone;
  std::string back_to_ = kMyLevelsScreen;
  SharedResult last_result_;
  std::string notice_, shown_code_;
};

// The share text of a level: its name, par and code, and a link where the device makes one.
std::string share_text(const Device& device, const SharedLevel& level);

}  // namespace zv
