#include "backends/web/float_layers.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "backends/common/damage.h"

namespace zv {

namespace {

// Frames in a row with the same change before a sprite floats: a block's
// glide ends in up to three equal steps of a unit, which are no motion
// worth handing over.
constexpr int kSteadyFrames = 6;
// A float covers at most this share of the screen (a star, not a backdrop).
constexpr double kMostOfTheScreen = 0.03;
// Screen units around a float that nothing drawn after it may touch.
constexpr double kClearance = 4;
// Game frames a float may be ahead of or behind the game before it ends
// (ticks at 120 Hz run a frame every other tick; at 50 Hz two now and then).
constexpr double kDriftFrames = 3;

bool alike(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(a)); }

// The change a frame from `from` to `to`, `frames` frames later.
FloatStep change(const SpriteCommand& from, const SpriteCommand& to, int frames) {
  const double k = frames;
  return {(to.x - from.x) / k, (to.y - from.y) / k, (to.xscale - from.xscale) / k, (to.yscale - from.yscale) / k,
          (to.angle - from.angle) / k, (to.alpha - from.alpha) / k};
}

bool same(const FloatStep& a, const FloatStep& b) {
  return alike(a.x, b.x) && alike(a.y, b.y) && alike(a.xscale, b.xscale) && alike(a.yscale, b.yscale) &&
         alike(a.angle, b.angle) && alike(a.alpha, b.alpha);
}

bool still(const FloatStep& s) { return same(s, FloatStep{}); }

// `origin` moved on by `frames` steps: where a float should stand now.
bool follows(const SpriteCommand& now, const SpriteCommand& origin, const FloatStep& step, int frames) {
  const double k = frames;
  return alike(now.x, origin.x + k * step.x) && alike(now.y, origin.y + k * step.y) &&
         alike(now.xscale, origin.xscale + k * step.xscale) && alike(now.yscale, origin.yscale + k * step.yscale) &&
         alike(now.angle, origin.angle + k * step.angle) && alike(now.alpha, origin.alpha + k * step.alpha);
}

double area(const Rect& r) { return std::max(0.0, r.right - r.left) * std::max(0.0, r.bottom - r.top); }

// The canvases clip to the play area; a float would not.
bool inside(const Rect& r, const Rect& screen) {
  return r.left >= screen.left && r.top >= screen.top && r.right <= screen.right && r.bottom <= screen.bottom;
}

}  // namespace

bool FloatLayers::covered(std::size_t i, std::size_t split, const DrawList& list, const std::vector<Rect>& bounds) {
  const Rect& b = bounds[i];
  const Rect around{b.left - kClearance, b.top - kClearance, b.right + kClearance, b.bottom + kClearance};
  for (std::size_t j = split; j < i; ++j) {
    const auto* s = std::get_if<SpriteCommand>(&list[j]);
    if (s && s->alpha <= 0) continue;  // draws nothing
    if (meets(bounds[j], around)) return true;
  }
  return false;
}

bool FloatLayers::off_the_clock(const Track& t, double now_ms, double fps) {
  return std::fabs((now_ms - t.since_ms) * fps / 1000 - t.frames) > kDriftFrames;
}

FloatLayers::Plan FloatLayers::plan(const DrawList& list, const std::vector<Rect>& bounds, const Rect& screen,
                                    const std::vector<bool>& may_float, std::size_t split, int frames, double now_ms,
                                    double fps) {
  Plan plan;
  // No game frame ran since the last plan: nothing moved on, and the floats
  // go on as they were, unless the game holds while the clock runs on.
  if (frames < 1 && list.size() == canvas_view_.size()) {
    for (Track& t : tracks_) {
      if (!t.id || !off_the_clock(t, now_ms, fps)) continue;
      plan.ends.push_back(t.id);
      t.id = 0;
      t.steady = 0;
      canvas_view_[t.index] = list[t.index];
    }
    return plan;
  }
  frames = std::max(frames, 1);
  // Only sprites the page can float are followed; each finds its track of
  // the last frame: first where that track's change leads (a star that moved
  // in the list when another was made), then at the same place (a new phase).
  std::vector<int>& found = found_;
  std::vector<bool>& taken = taken_;
  found.assign(list.size(), -1);
  taken.assign(tracks_.size(), false);
  auto look_of = [&](std::size_t i) { return may_float[i] ? std::get_if<SpriteCommand>(&list[i]) : nullptr; };
  auto same_look = [](const SpriteCommand& a, const SpriteCommand& b) { return a.frame == b.frame && a.sprite == b.sprite; };
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      const SpriteCommand* now = look_of(i);
      if (!now || found[i] >= 0) continue;
      for (std::size_t j = 0; j < tracks_.size(); ++j) {
        const Track& t = tracks_[j];
        if (taken[j] || !same_look(*now, t.last)) continue;
        if (pass == 0 ? follows(*now, t.last, t.step, frames) : t.index == i) {
          found[i] = static_cast<int>(j);
          taken[j] = true;
          break;
        }
      }
    }
  }
  for (std::size_t j = 0; j < tracks_.size(); ++j)
    if (!taken[j] && tracks_[j].id) plan.ends.push_back(tracks_[j].id);

  std::vector<Track>& next = next_;
  next.clear();
  canvas_view_ = list;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const SpriteCommand* now = look_of(i);
    if (!now) continue;
    Track t = found[i] >= 0 ? std::move(tracks_[static_cast<std::size_t>(found[i])]) : Track{};
    if (found[i] >= 0) {
      const FloatStep step = change(t.last, *now, frames);
      t.steady = same(step, t.step) ? t.steady + 1 : 1;
      t.step = step;
    }
    const bool small = area(bounds[i]) <= kMostOfTheScreen * area(screen) && inside(bounds[i], screen);
    bool can = found[i] >= 0 && small && i >= split && !covered(i, split, list, bounds);
    if (t.id && can) {
      t.frames += frames;
      if (off_the_clock(t, now_ms, fps)) {
        can = false;
        t.steady = 0;  // it floats again once the game runs steadily again
      }
    }
    if (t.id && !can) {
      plan.ends.push_back(t.id);
      t.id = 0;
    } else if (t.id) {
      // Off its motion (a new phase of it), or near the motion's end: handed over anew.
      if (!follows(*now, t.origin, t.motion, t.frames) || t.frames >= kHorizon - kSteadyFrames) {
        t.origin = *now;
        t.motion = t.step;
        t.frames = 0;
        t.since_ms = now_ms;
        plan.motions.push_back({t.id, i, *now, t.step});
      }
    } else if (can && t.steady >= kSteadyFrames && !still(t.step)) {
      t.id = next_id_++;
      t.origin = *now;
      t.motion = t.step;
      t.frames = 0;
      t.since_ms = now_ms;
      t.kept = *now;
      t.kept.alpha = 0;
      plan.motions.push_back({t.id, i, *now, t.step});
    }
    if (t.id) canvas_view_[i] = t.kept;
    t.index = i;
    t.last = *now;
    next.push_back(std::move(t));
  }
  tracks_.swap(next);
  return plan;
}

bool FloatLayers::any() const {
  for (const Track& t : tracks_)
    if (t.id) return true;
  return false;
}

std::vector<int> FloatLayers::end_all() {
  std::vector<int> ends;
  for (Track& t : tracks_) {
    if (t.id) ends.push_back(t.id);
    t.id = 0;
    t.steady = 0;
  }
  // The canvas keeps no places for them any more: the next plan starts from the list.
  canvas_view_.clear();
  return ends;
}

}  // namespace zv
