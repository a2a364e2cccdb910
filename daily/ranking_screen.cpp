#include "daily/ranking_screen.h"

#include "game/text.h"
#include "model/run_check.h"
#include "screens/look.h"

namespace zv {

namespace {

std::string time_of(std::int64_t frames) { return String_Timer(static_cast<double>(daily::seconds_at(frames))); }

std::string moves_text(int moves) { return std::to_string(moves) + (moves == 1 ? " move" : " moves"); }

// A board or goal grid in the levels' miniature looks, `cell` apart.
void draw_miniature(Canvas& canvas, const LetterGrid& grid, const LetterGrid& cells, double centre_x, double top) {
  constexpr double kScale = 1.5, kCell = 20 * kScale;
  const double left = centre_x - grid.cols * kCell / 2;
  for (int r = 0; r < grid.rows; ++r)
    for (int c = 0; c < grid.cols; ++c) {
      if (cells.at(c, r) == kNoCellLetter) continue;
      std::optional<Colour> colour = colour_from_letter(grid.at(c, r));
      canvas.draw_sprite(colour ? "mini_" + std::string(colour_name(*colour)) + "_s" : "mini_frame_s", 0,
                         left + c * kCell, top + r * kCell, kScale, kScale);
    }
}

}  // namespace

void DailyRankingList::on_create(Object& self) {
  Runtime& rt = self.runtime();
  date_ = play_.showing_yesterday ? play_.yesterday(rt) : play_.today(rt);
  level_ = &play_.level_of(date_);
  own_ = read_daily_record(rt, daily::format_date(date_));
  play_.queue().send_due(play_, rt);
  if (!play_.queue().waiting()) post_ = play_.request_ranking(rt, date_);
}

void DailyRankingList::on_http_reply(Object& self, const HttpReply& reply) {
  Runtime& rt = self.runtime();
  if (reply.id != post_) {
    // The queue has heard it first: a play answered may be sent now.
    own_ = read_daily_record(rt, daily::format_date(date_));
    // The ranking is asked for once the plays are in.
    if (post_ == 0 && !play_.queue().waiting()) post_ = play_.request_ranking(rt, date_);
    return;
  }
  loading_ = false;
  if (reply.status == 0 && reply.http_status == 200) ranking_ = read_daily_reply(reply.body);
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
      const double y = 160 + 50 * static_cast<double>(i);
      canvas.draw_text(40, y, std::to_string(row.rank) + ". " + row.name);
      canvas.draw_text(330, y, moves_text(row.moves));
      canvas.draw_text(520, y, time_of(row.frames));
    }
    canvas.set_halign(HAlign::Center);
  }
  canvas.draw_text(325, 680, own_text());
  const LevelFile& file = level_->level.file;
  draw_miniature(canvas, file.board, file.board, 180, 760);
  draw_miniature(canvas, file.goal, file.board, 470, 760);
}

// The service's word on the player's result when it has one, else the
// player's own from daily.ini.
std::string DailyRankingList::own_text() const {
  if (ranking_.own)
    return "You: " + moves_text(ranking_.own->moves) + ", " + time_of(ranking_.own->frames) + ", rank " +
           std::to_string(ranking_.own->rank);
  if (!own_) return "You: not solved";
  return "You: " + moves_text(own_->moves) + ", " + time_of(own_->frames) + (own_->queued ? ", not yet sent" : "");
}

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
}

}  // namespace zv
