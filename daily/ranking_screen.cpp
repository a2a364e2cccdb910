/*
 * Shows one day's ranking beside what the player has kept of that day, and leads on to watching a
 * run or sharing the result. The list reads the local record and streak first, lets the queue
 * send, and asks for the ranking only when no play waits for its answer; until then each other
 * reply makes it look again. The ranking reply becomes rows of text and, where runs may be
 * watched, a control on each. A row control hands its choice over through the shared DailyPlay;
 * the share control finds the list on the screen and takes its finished line.
 */
#include "daily/ranking_screen.h"

#include "daily/share_line.h"
#include "game/text.h"
#include "model/run_check.h"
#include "puzzle/level_actions.h"
#include "screens/look.h"

namespace zv {

namespace {

constexpr const char* kRowKind = "daily_row_o";
// Ten rows end at 160 + 9 * 50 = 610, clear of the player's own line at 680.
constexpr double kFirstRowY = 160, kRowGap = 50, kOwnY = 680;
constexpr int kNoticeFrames = 120;   // two seconds

// Whole seconds only: 80 frames read 00:01.
std::string time_of(std::int64_t frames) { return String_Timer(static_cast<double>(daily::seconds_at(frames))); }

std::string moves_text(int moves) { return std::to_string(moves) + (moves == 1 ? " move" : " moves"); }

// A board or goal grid in the levels' miniature looks, `cell` apart.
void draw_miniature(Canvas& canvas, const LetterGrid& grid, const LetterGrid& cells, double centre_x, double top) {
  constexpr double kScale = 1.5, kCell = 20 * kScale;
  // Three columns of 30 about x = 180 start at 180 - 45 = 135.
  const double left = centre_x - grid.cols * kCell / 2;
  for (int r = 0; r < grid.rows; ++r)
    for (int c = 0; c < grid.cols; ++c) {
      // The gaps come from `cells`, the board in both calls, so the goal's miniature leaves out
      // the same places as the board's.
      if (cells.at(c, r) == kNoCellLetter) continue;
      std::optional<Colour> colour = colour_from_letter(grid.at(c, r));
      canvas.draw_sprite(colour ? "mini_" + std::string(colour_name(*colour)) + "_s" : "mini_frame_s", 0,
                         left + c * kCell, top + r * kCell, kScale, kScale);
    }
}

// The goal cells the kept run leaves met in the frame it was proven in
// (every one, for a result taken over without its run).
std::string picture_of(const daily::Puzzle& p, const DailyRecord& own) {
  BoardRun run(p.board);
  const auto slides = daily::parse_run(own.run);
  bool replayed = slides && !slides->empty();
  // One refused slide ends the replay, as the && skips the rest. The picture then falls back to
  // every cell met, as it does for a run that is empty or does not parse.
  if (replayed)
    for (const Slide& s : *slides) replayed = replayed && run.slide(s.move, s.frame);
  // Asked for at own.frames, the goal test's frame, which comes some 20 frames after the last
  // slide starts, and not at that slide's own frame.
  return goal_picture(p.goal, [&](int c, int r) { return !replayed || run.covers(p.goal, c, r, own.frames); });
}

DailyRankingList* list_on(const Runtime& rt) {
  const Object* o = rt.first("daily_ranking_o");
  return o ? o->as<DailyRankingList>() : nullptr;
}

}  // namespace

// The order counts: own_ decides watchable_ and the share line, and the queue must send before
// waiting() is asked, or a play just due would not hold the ranking back.
void DailyRankingList::on_create(Object& self) {
  Runtime& rt = self.runtime();
  date_ = play_.showing_yesterday ? play_.yesterday(rt) : play_.today(rt);
  // Only the address is kept, so the level must stay in place in play_ while this object lives.
  level_ = &play_.level_of(date_);
  own_ = read_daily_record(rt, daily::format_date(date_));
  streak_ = read_streak(rt);
  // The real today even on yesterday's ranking, as the streak shown is the current one.
  today_ = daily::day_number(play_.today(rt));
  // Today's runs are solutions: they wait until the player has one of their own.
  watchable_ = play_.showing_yesterday || own_.has_value();
  if (own_ && !play_.showing_yesterday) {
    const SharedResult shared{date_,
                              own_->moves,
                              level_->puzzle.par,
                              own_->frames,
                              stars_for(own_->moves, level_->puzzle.par, false),
                              streak_.current_on(today_),
                              picture_of(level_->puzzle, *own_)};
    share_ = share_line(shared);
  }
  if (own_ && !own_->run.empty() && watchable_) {
    Object& row = rt.create(kRowKind, 325, kOwnY);
    // Rank 0 marks the player's own run: make_rows spares this control and focus_words says "your
    // run". The run is filled in here, while a listed row's stays empty.
    row.as<DailyRowControl>()->choice = {date_, 0, play_.game().state().namelocal, own_->moves, own_->frames, own_->run};
  }
  play_.queue().send_due(play_, rt);
  // With a play still on its way, post_ stays 0 and on_http_reply asks later.
  if (!play_.queue().waiting()) post_ = play_.request_ranking(rt, date_);
}

// Tells replies apart by id. One that is not the ranking's may have changed the kept record, so
// own_ is read again and own_text can drop "not yet sent".
void DailyRankingList::on_http_reply(Object& self, const HttpReply& reply) {
  Runtime& rt = self.runtime();
  if (reply.id != post_) {
    // The queue has heard it first: a play answered may be sent now.
    own_ = read_daily_record(rt, daily::format_date(date_));
    // The ranking is asked for once the plays are in.
    if (post_ == 0 && !play_.queue().waiting()) post_ = play_.request_ranking(rt, date_);
    return;
  }
  // Cleared on a failure too: the list then shows no rows and own_text falls back to the kept
  // result.
  loading_ = false;
  if (reply.status == 0 && reply.http_status == 200) {
    ranking_ = read_daily_reply(reply.body);
    make_rows(rt);
  }
}

// A control on each row, the rows a reply brought: the last reply's.
void DailyRankingList::make_rows(Runtime& rt) {
  for (Object* row : rt.all(kRowKind))
    if (row->as<DailyRowControl>()->choice.rank > 0) rt.destroy(*row);
  // on_draw still shows the rows from ranking_; they just cannot be opened.
  if (!watchable_) return;
  for (std::size_t i = 0; i < ranking_.rows.size(); ++i) {
    const DailyRow& r = ranking_.rows[i];
    // The same y as on_draw gives the text of row i (i = 2: 160 + 100 = 260), so the two must
    // change together.
    Object& row = rt.create(kRowKind, 325, kFirstRowY + kRowGap * static_cast<double>(i));
    row.as<DailyRowControl>()->choice = {date_, r.rank, r.name, r.moves, r.frames, ""};
  }
}

void DailyRankingList::on_draw(Object& self, Canvas& canvas) {
  const Runtime& rt = self.runtime();
  use_label_style(canvas, rt);
  canvas.draw_text(325, 40, (play_.showing_yesterday ? "Yesterday " : "Daily ") + daily::format_date(date_));
  canvas.set_font("font1");
  canvas.draw_text(325, 100, "Par " + std::to_string(level_->puzzle.par));
  if (loading_) {
    canvas.draw_text(325, 300, "Loading...");
  } else {
    canvas.set_halign(HAlign::Left);
    for (std::size_t i = 0; i < ranking_.rows.size(); ++i) {
      const DailyRow& row = ranking_.rows[i];
      const double y = kFirstRowY + kRowGap * static_cast<double>(i);
      canvas.draw_text(40, y, std::to_string(row.rank) + ". " + row.name);
      canvas.draw_text(330, y, moves_text(row.moves));
      canvas.draw_text(520, y, time_of(row.frames));
    }
    // The lines below are centred on their x again.
    canvas.set_halign(HAlign::Center);
  }
  canvas.draw_text(325, kOwnY, own_text());
  const LevelFile& file = level_->level.file;
  draw_miniature(canvas, file.board, file.board, 180, 760);
  draw_miniature(canvas, file.goal, file.board, 470, 760);
  canvas.draw_text(325, 940, "Streak " + std::to_string(streak_.current_on(today_)) + ", best " +
                                 std::to_string(streak_.best));
}

// The service's word on the player's result when it has one, else the
// player's own from daily.ini.
std::string DailyRankingList::own_text() const {
  // The service's result wins even while a play is queued, so "not yet sent" shows only when the
  // reply had no own record.
  if (ranking_.own)
    return "You: " + moves_text(ranking_.own->moves) + ", " + time_of(ranking_.own->frames) + ", rank " +
           std::to_string(ranking_.own->rank);
  if (!own_) return "You: not solved";
  return "You: " + moves_text(own_->moves) + ", " + time_of(own_->frames) + (own_->queued ? ", not yet sent" : "");
}

// The state the tests read. A 0 stands for no own result, no known rank or, in "post", a ranking
// not yet asked for.
void DailyRankingList::describe(FieldSink& out) const {
  out.text("date", daily::format_date(date_));
  out.number("loading", loading_);
  out.number("post", post_);
  out.number("rows", static_cast<double>(ranking_.rows.size()));
  for (std::size_t i = 0; i < ranking_.rows.size(); ++i) {
    const std::string n = std::to_string(i);
    out.text("name_" + n, ranking_.rows[i].name);
    out.number("moves_" + n, ranking_.rows[i].moves);
    out.number("frames_" + n, static_cast<double>(ranking_.rows[i].frames));
  }
  out.number("rank", ranking_.own ? ranking_.own->rank : 0);
  out.number("own_moves", own_ ? own_->moves : 0);
  out.number("own_frames", own_ ? static_cast<double>(own_->frames) : 0);
  out.number("queued", own_ && own_->queued);
  out.number("streak", streak_.current_on(today_));
  out.number("best_streak", streak_.best);
  out.text("share", share_);
}

void DailyRowControl::on_pointer_released(Object& self) {
  // Left in play_, which outlives this row, before the change of screen is asked for.
  play_.watch = choice;
  self.runtime().play_sound(kClick);
  self.runtime().goto_screen(kWatchScreen);
}

// Rank 2, Ann, 4 moves and 80 frames give "Watch rank 2, Ann, 4 moves, 00:01".
std::string DailyRowControl::focus_words() const {
  const std::string who = choice.rank == 0 ? "your run" : "rank " + std::to_string(choice.rank) + ", " + choice.name;
  return "Watch " + who + ", " + moves_text(choice.moves) + ", " + time_of(choice.frames);
}

// Shows only where there is a line to share: today's ranking, the day solved.
void DailyShare::on_create(Object& self) {
  // Looked at once, so the list's on_create must have built its line before this runs.
  const DailyRankingList* list = list_on(self.runtime());
  self.visible = list && !list->share().empty();
}

void DailyShare::on_pointer_released(Object& self) {
  if (!self.visible) return;
  Runtime& rt = self.runtime();
  const DailyRankingList* list = list_on(rt);
  if (!list) return;
  rt.play_sound(kClick);
  switch (rt.device().share_text(list->share())) {
    case Handed::Shared: notice_.clear(); break;   // the share sheet speaks for itself
    case Handed::Copied: notice_ = "Copied"; break;
    case Handed::Nowhere: notice_ = "Cannot share here"; break;
  }
  // Each tap starts the count afresh, and a shared line sets it to 0, which takes down an older
  // notice. on_draw and describe go by the count, since notice_ keeps its text after it runs out.
  notice_frames_ = notice_.empty() ? 0 : kNoticeFrames;
  if (!notice_.empty()) rt.say(notice_);
}

void DailyShare::on_draw(Object& self, Canvas& canvas) {
  if (!self.visible) return;
  canvas.draw_self(self);
  if (notice_frames_ <= 0) return;
  canvas.set_font("font1");
  canvas.draw_text(325, 1022, notice_);
  // Puts back the label style that font1 replaced.
  use_label_style(canvas, self.runtime());
}

}  // namespace zv
