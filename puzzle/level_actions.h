#pragma once
// What the player can do on a level screen besides holding a block: slide
// by key, undo, restart, ask for a hint, pause; each through the level's
// play (level_play.h). And the bookkeeping of a level's end (moves, stars,
// bests into records.ini). The level-screen controls and the keyboard both
// come here. None of it acts while the level is completing, nor (but
// resume) while paused.

#include "game/game.h"
#include "model/board.h"

namespace zv {

inline constexpr const char* kPausePanelKind = "pause_panel_o";
inline constexpr const char* kHintMarkKind = "hint_mark_o";
inline constexpr int kHintFrames = 120;  // two seconds

// On a level screen, not completing. Paused or not.
bool level_in_play(const Game& game);
bool level_paused(const Game& game);

// The block beside the empty cell slides into it in the direction given
// (Left: the block right of the empty cell moves left), where a finger
// could start that slide in this frame.
bool slide_toward(Game& game, Move move);
// The last block moved slides back; it counts as a move.
bool undo_slide(Game& game);
// Every block and the marker back to the level's start; moves go to 0.
bool restart_level(Game& game);
// Marks the block whose slide begins the way to the goal, for two seconds.
bool show_hint(Game& game);
void pause_level(Game& game);
// A release heard while paused starts the goal test as play resumes.
void resume_level(Game& game);

// 3 at par or better (never with a hint), 2 within par + half of par
// (rounded up), 1 otherwise.
int stars_for(int moves, int par, bool hinted);

// A level screen ends: by a solve (stars and bests), a skip or a give-up.
// Adds the visit to the totals and writes records.ini.
void note_level_end(Game& game, bool solved);

// Starts the record of a new visit of level N.
void start_visit(Game& game, int level);

}  // namespace zv
