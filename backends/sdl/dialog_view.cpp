/*
 * Paints the shown dialog, or a one-line notice, in screen units. Drawing goes from back to front,
 * as later fills cover earlier ones: dimming, panel, prompt, field, then buttons. The overlay is
 * only read, and its state together with dialog_layout() decides what appears where.
 */
#include "backends/sdl/dialog_view.h"

#include <algorithm>

namespace zv::sdl {

namespace {

constexpr std::uint32_t kPanel = 0x1B2340;
constexpr std::uint32_t kEdge = 0x8FA3D9;
constexpr std::uint32_t kField = 0x0B1020;
constexpr std::uint32_t kButton = 0x33477F;
constexpr double kPromptSize = 30, kFieldSize = 32, kButtonSize = 30;
// The second font of the game's list is its plain text face.
constexpr const char* kFont = "font1";

void button(Painter& p, const Rect& r, const char* label) {
  p.fill(r, kButton, 1);
  p.frame(r, kEdge, 2);
  // Centres a line taken as 1.2 times the font size: in a button 70 high the label starts (70 -
  // 36) / 2 = 17 below the top.
  const double y = r.top + (r.bottom - r.top - kButtonSize * 1.2) / 2;
  p.text(kFont, kButtonSize, (r.left + r.right) / 2, y, HAlign::Center, kWhite, label);
}

}  // namespace

void draw_dialog(const DialogOverlay& overlay, Painter& p, std::uint32_t ticks_ms) {
  const DialogRequest* d = overlay.shown();
  if (!d) return;
  const DialogLayout l = dialog_layout(d->kind);
  p.fill({0, 0, kScreenWidth, kScreenHeight}, 0x000000, 0.6);
  p.fill(l.panel, kPanel, 1);
  p.frame(l.panel, kEdge, 3);
  // 325 is the panel's middle, (45 + 605) / 2, in both layouts; it does not follow a change in
  // dialog_layout().
  p.text(kFont, kPromptSize, 325, l.prompt_y, HAlign::Center, kWhite, d->prompt,
         l.panel.right - l.panel.left - 60);
  if (d->kind == DialogKind::Text) {
    p.fill(l.field, kField, 1);
    p.frame(l.field, kEdge, 2);
    const double pad = 14;
    const double room = l.field.right - l.field.left - 2 * pad;
    // Long names scroll so that the caret stays in the field.
    const double before = p.text_width(kFont, kFieldSize, d->text.substr(0, overlay.caret()));
    // The field leaves 480 - 28 = 452 of room. With 500 of text before the caret the shift is 48,
    // which puts the caret at 51 + 500 = 551, just inside the right padding.
    const double shift = std::max(0.0, before - room);
    const double x = l.field.left + pad - shift;
    const double y = l.field.top + (l.field.bottom - l.field.top - kFieldSize * 1.2) / 2;
    // Shifted text starts left of the field, so it is cut off at the field's sides.
    p.clip({l.field.left + pad / 2, l.field.top, l.field.right - pad / 2, l.field.bottom});
    p.text(kFont, kFieldSize, x, y, HAlign::Left, kWhite, d->text);
    // Shown for 530 ms, then hidden for 530 ms.
    if ((ticks_ms / 530) % 2 == 0) p.fill({x + before, y + 2, x + before + 3, y + kFieldSize * 1.15}, kWhite, 1);
    // Back to the whole screen, or the buttons below would be clipped away.
    p.clip({0, 0, kScreenWidth, kScreenHeight});
    button(p, l.confirm, "OK");
    button(p, l.cancel, "Cancel");
  } else {
    button(p, l.confirm, "Yes");
    button(p, l.cancel, "No");
  }
}

void draw_notice(Painter& p, const std::string& text) {
  // Above the screens' top row (their highest plaques start at 55).
  const Rect band{0, 0, kScreenWidth, kPromptSize * 1.7};
  p.fill(band, kPanel, 1);
  p.fill({0, band.bottom - 2, kScreenWidth, band.bottom}, kEdge, 1);
  p.text(kFont, kPromptSize, kScreenWidth / 2, band.top + kPromptSize * 0.25, HAlign::Center, kWhite, text);
}

}  // namespace zv::sdl
