/*
 * Shows the saved levels a page at a time and takes in levels by code. LevelsList reads the saved
 * levels into Maker::listed when the screen opens, and the row objects look up their entry there
 * by page and slot, so turning the page only changes a number. A code comes from a link or from
 * the dialog of ask_code; both go to Maker::read_code, and LevelsList steps the check from then
 * on. The list has to be read before the page is clamped to it.
 */
#include "maker/levels_list.h"

#include <algorithm>
#include <array>
#include <utility>

#include "game/text.h"
#include "maker/look.h"
#include "screens/look.h"
#include "screens/rating.h"

namespace zv {

namespace {

constexpr std::array<RowSlot, kRowsPerPage> kRows{{
    {"my_level_1_o", 0}, {"my_level_2_o", 1}, {"my_level_3_o", 2}, {"my_level_4_o", 3},
    {"my_level_5_o", 4}, {"my_level_6_o", 5}, {"my_level_7_o", 6},
}};

// Rounds up and gives at least 1: 7 levels make 13 / 7 = 1 page, 8 make 14 / 7 = 2, and an empty
// list still counts as one, so the clamp and the modulo elsewhere have a page to work with.
int pages(const Maker& maker) {
  return std::max(1, (static_cast<int>(maker.listed.size()) + kRowsPerPage - 1) / kRowsPerPage);
}

std::string title_of(const MyLevel& l) {
  return (l.level.name.empty() ? std::string("No name") : l.level.name) + ", par " + std::to_string(l.level.par);
}

std::string bests_of(const MyLevel& l) {
  std::string out = l.solved ? "Best " + std::to_string(l.fewest_moves) + " moves, " + String_Timer(l.best_time)
                             : std::string("Not solved yet");
  return l.made_here ? out + ", made here" : out;
}

// One row of the list: plays its level when released over.
class LevelRow : public Behaviour {
 public:
  LevelRow(Maker& maker, const RowSlot& row) : maker_(maker), row_(row) {}
  void on_create(Object& self) override { on_step(self); }
  // Slots past the end of the last page hide, and come back when a page turn gives them an entry.
  void on_step(Object& self) override { self.visible = entry() != nullptr; }
  void on_pointer_released(Object& self) override {
    const MyLevel* l = entry();
    if (!self.visible || !l) return;
    self.runtime().play_sound(kClick);
    // The code, level and solution are copied out of the list entry, so the level handed on does
    // not depend on the list staying as it is.
    maker_.play(self.runtime(), SharedLevel{l->code, l->level, l->solution}, kMyLevelsScreen);
  }
  void on_draw(Object& self, Canvas& canvas) override {
    const MyLevel* l = entry();
    if (!l) return;
    const Runtime& rt = self.runtime();
    canvas.draw_self(self);
    maker_text(canvas, rt, self.x - 40, self.y - 34, title_of(*l), "font1");
    if (l->solved) draw_rating(canvas, l->best_stars, self.x + 210, self.y - 16, 34, 0.6);
    maker_text(canvas, rt, self.x, self.y + 6, bests_of(*l), "font2");
  }
  void describe(FieldSink& out) const override { out.text("code", entry() ? entry()->code : ""); }
  std::string focus_words() const override {
    const MyLevel* l = entry();
    return l ? title_of(*l) + ". " + bests_of(*l) : "";
  }

 private:
  const MyLevel* entry() const {
    // Page 1, slot 2 is entry 9; with 9 levels listed the last is 8, so the result is null. The
    // pointer leads into Maker::listed and is looked up anew for each use, as reading the list
    // again would leave an old one dangling.
    const std::size_t at = static_cast<std::size_t>(maker_.page * kRowsPerPage + row_.slot);
    return at < maker_.listed.size() ? &maker_.listed[at] : nullptr;
  }
  Maker& maker_;
  const RowSlot& row_;
};

// The list's heading and notice; reads the file as the screen opens, checks
// a pasted or linked code a slice a frame, and hears the code prompt's answer.
class LevelsList : public Behaviour {
 public:
  explicit LevelsList(Maker& maker) : maker_(maker) {}
  void on_create(Object& self) override {
    Runtime& rt = self.runtime();
    maker_.listed = read_my_levels(rt);
    // The page outlives the screen, so it may lie past the end of the list just read: page 2 with
    // 8 levels becomes page 1.
    maker_.page = std::min(maker_.page, pages(maker_) - 1);
    // While a code is still being checked its notice is kept. This comes before read_code so that
    // it cannot wipe what a linked code has to say.
    if (!maker_.reading_code()) maker_.forget_notice();
    // Emptied as it is handed over, so coming back to this screen does not read the same link
    // again.
    if (!maker_.linked_code.empty()) maker_.read_code(std::exchange(maker_.linked_code, {}));
  }
  void on_step(Object& self) override { maker_.step_checks(self.runtime()); }
  void on_dialog_answer(Object&, const DialogAnswer& answer) override {
    if (answer.id != maker_.code_dialog) return;
    maker_.code_dialog = 0;
    // A cancelled or blank answer is dropped without a word. Otherwise the text is passed on as
    // typed, with any spaces or line ends around it.
    if (answer.accepted && answer.text.find_first_not_of(" \t\r\n") != std::string::npos) maker_.read_code(answer.text);
  }
  void on_draw(Object& self, Canvas& canvas) override {
    const Runtime& rt = self.runtime();
    if (maker_.listed.empty()) {
      maker_text(canvas, rt, self.x, 360, "No levels yet", label_font(rt));
      maker_text(canvas, rt, self.x, 420, "Make one, or play a code", "font1");
    } else if (pages(maker_) > 1) {
      maker_text(canvas, rt, self.x, 130,
                 "Page " + std::to_string(maker_.page + 1) + " of " + std::to_string(pages(maker_)), "font2");
    }
    draw_notice(canvas, rt, self.x, 850, maker_.notice(), maker_.shown_code());
  }
  void describe(FieldSink& out) const override {
    out.number("levels", static_cast<double>(maker_.listed.size()));
    out.number("page", maker_.page);
    out.number("checking", maker_.reading_code());
    out.number("checked", static_cast<double>(maker_.code_checked()));
    out.text("notice", maker_.notice());
  }

 private:
  Maker& maker_;
};

}  // namespace

std::span<const RowSlot> row_table() { return kRows; }
std::unique_ptr<Behaviour> make_level_row(Maker& maker, const RowSlot& row) {
  return std::make_unique<LevelRow>(maker, row);
}
std::unique_ptr<Behaviour> make_levels_list(Maker& maker) { return std::make_unique<LevelsList>(maker); }

bool more_pages(const Maker& maker) { return pages(maker) > 1; }

// Goes round from the last page to the first: with 2 pages, page 1 gives (1 + 1) % 2 = 0. A single
// page returns false, which the control sounds as a refusal.
bool next_page(Maker& maker) {
  if (!more_pages(maker)) return false;
  maker.page = (maker.page + 1) % pages(maker);
  maker.game().runtime().say("Page " + std::to_string(maker.page + 1) + " of " + std::to_string(pages(maker)));
  return true;
}

bool ask_code(Maker& maker) {
  if (maker.reading_code()) return false;   // one code at a time
  maker.code_dialog = maker.game().runtime().ask_text("Paste a level code", "");
  return true;
}

}  // namespace zv
