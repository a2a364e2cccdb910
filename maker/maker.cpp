/*
 * Runs the proofs behind made and shared levels, opens a shared level's board and keeps what comes
 * of a solve. check_draft() and read_code() start a proof, and step_checks() advances it by slices
 * over later calls. A pasted code that proves to its par is stored and goes straight on to play(),
 * while a proven draft waits for its maker. Draft revisions tie a proof, a play and a solve to one
 * state of the draft, so an edit makes them stale without a reset.
 */
#include "maker/maker.h"

#include "screens/look.h"

namespace zv {

namespace {

// Until a level is chosen the board plays the game's first level (a board
// opened by a script or a test, never by a player).
SharedLevel first_level(const Game& game) {
  SharedLevel out;
  if (const Level* l = game.levels().level(1)) {
    // Par is the length of the level's solution, one letter a slide: 5 letters give par 5.
    out.level = code_level_of(l->file, static_cast<int>(l->file.solution.size()));
    out.code = encode_level_code(out.level);
    out.solution = l->file.solution;
  }
  return out;
}

}  // namespace

Maker::Maker(Game& game) : game_(game), playing_(first_level(game)) {}

void Maker::check_draft() {
  forget_notice();
  const CodeLevel level = draft_.level();
  draft_proof_.emplace(Board::from_grid(level.board), GoalPattern::from_grid(level.goal));
  // Undoing an edit gives a new revision too, so going back to a proven board still needs a fresh
  // check.
  draft_proof_revision_ = draft_.revision();
  // What the board itself rules out is known at once; a search takes frames.
  if (draft_proof_->done())
    tell(game_.runtime(), verdict_text(draft_proof_->result()));
  else
    game_.runtime().say("Checking the level");
}

const LevelProof* Maker::draft_check() const {
  return draft_proof_ && draft_proof_revision_ == draft_.revision() ? &*draft_proof_ : nullptr;
}

bool Maker::draft_proven() const {
  const LevelProof* p = draft_check();
  return p && p->result().verdict == Verdict::Proven;
}

bool Maker::draft_shareable() const { return draft_proven() && solved_revision_ == draft_.revision(); }

std::optional<SharedLevel> Maker::draft_level() const {
  if (!draft_proven()) return std::nullopt;
  // draft_proven() held above, so draft_check() is not null here.
  const ProofResult& r = draft_check()->result();
  SharedLevel out{"", draft_.level(r.par), r.solution};
  out.code = encode_level_code(out.level);
  if (out.code.empty()) return std::nullopt;   // a par past what a code holds
  return out;
}

void Maker::read_code(const std::string& pasted) {
  forget_notice();
  const CodeRead read = decode_level_code(code_in(pasted));
  if (!read.level) {
    tell(game_.runtime(), std::string(code_error_text(read.error)));
    return;
  }
  // The code is encoded anew from what was read, because the stored list skips a section whose
  // name is not exactly what its level encodes to. The solution stays empty until the proof finds
  // one.
  SharedLevel level{encode_level_code(*read.level), *read.level, ""};
  code_check_.emplace(CodeCheck{level, LevelProof(Board::from_grid(level.level.board),
                                                  GoalPattern::from_grid(level.level.goal))});
  tell(game_.runtime(), "Checking the level...");
}

std::optional<std::string> Maker::take_opening_code() {
  if (opening_taken_) return std::nullopt;
  // Set before the fragment is looked at, so a fragment without the key is used up as well.
  opening_taken_ = true;
  const std::string fragment = game_.runtime().device().opening_fragment();
  if (fragment.rfind(kLinkFragmentKey, 0) != 0) return std::nullopt;
  return fragment.substr(kLinkFragmentKey.size());
}

void Maker::step_checks(Runtime& runtime) {
  if (draft_proof_ && !draft_proof_->done()) {
    if (draft_check()) {
      if (draft_proof_->advance(kProofSlice)) tell(runtime, verdict_text(draft_proof_->result()));
    } else {
      draft_proof_.reset();   // the draft changed: that check is of no use now
    }
  }
  if (!code_check_ || !code_check_->proof.advance(kProofSlice)) return;
  // Moved out and reset first, so reading_code() is already false whether the level is then
  // refused or played.
  CodeCheck check = std::move(*code_check_);
  code_check_.reset();
  const ProofResult& r = check.proof.result();
  // The par must match exactly: a level that proves in 5 slides is refused when its code claims 4
  // or 6, and nothing is stored.
  if (r.verdict != Verdict::Proven || r.par != check.level.level.par) {
    tell(runtime, "That level does not prove to its par of " + std::to_string(check.level.level.par));
    return;
  }
  check.level.solution = r.solution;
  add_my_level(runtime, check.level.code, r.solution, false);
  forget_notice();
  play(runtime, std::move(check.level), kMyLevelsScreen);
}

void Maker::play(Runtime& runtime, SharedLevel level, const std::string& back_to) {
  const std::optional<SharedLevel> draft = draft_level();
  // Matched by code, so the draft's own level counts as the draft whichever screen opened it. For
  // another level, kNone keeps a solve from marking the draft.
  playing_draft_revision_ = draft && draft->code == level.code ? draft_.revision() : kNone;
  playing_ = std::move(level);
  back_to_ = back_to;
  runtime.goto_screen(kSharedScreen);
}

void Maker::solved(Runtime& runtime, const SharedResult& result) {
  // If the draft was edited after the board opened, the revisions differ and the solve does not
  // make it shareable.
  const bool own = playing_draft() && playing_draft_revision_ == draft_.revision();
  if (own) {
    solved_revision_ = draft_.revision();
    add_my_level(runtime, result.code, playing_.solution, true);
  }
  // Stored before the list is read back below, so the bests shown already include this play.
  note_my_level_solved(runtime, result.code, playing_.solution, result.seconds, result.moves, result.stars);
  last_result_ = result;
  for (const MyLevel& l : read_my_levels(runtime))
    if (l.code == result.code) last_result_.best = l;
}

void Maker::share(Runtime& runtime, const SharedLevel& level) {
  const Handed way = runtime.device().share_text(share_text(runtime.device(), level));
  shown_code_ = level.code;
  tell(runtime, way == Handed::Shared   ? "Shared"
                : way == Handed::Copied ? "The code is on the clipboard"
                                        : "Write the code down to share it");
}

void Maker::tell(Runtime& runtime, std::string words) {
  notice_ = std::move(words);
  runtime.say(notice_);
}

// A level named "bow tie" with par 5 gives its quoted name, "par 5", the code and then the link.
// Without a link the text ends at the code.
std::string share_text(const Device& device, const SharedLevel& level) {
  const std::string par = "par " + std::to_string(level.level.par);
  std::string text = level.level.name.empty() ? "A Zorvanta level, " + par + ": "
                                              : "Zorvanta level \"" + level.level.name + "\", " + par + ": ";
  text += level.code;
  const std::string link = device.link_to(std::string(kLinkFragmentKey) + level.code);
  if (!link.empty()) text += " " + link;
  return text;
}

}  // namespace zv
