#!/usr/bin/env python3
# Writes the SVG source of every sprite into art/sprites/, one file per
# sprite named after it (frames stand side by side in one drawing).
# Run by scripts/make-assets: python3 art/draw/sprites.py art/sprites

import os
import sys

import board
import controls
import sky
from svg import read_palette, GOLD

RED_S_FRAMES = 8
ROCKET_FRAMES = 6
BURST_FRAMES = 12


def drawings():
    """(sprite name, SVG text) for every sprite of the game."""
    out = []
    palette = read_palette()
    for name, colour, kind in palette:
        out.append(("block_%s_s" % name, board.block(colour, kind)))
    out.append(("sprite29", board.solved_block()))
    out.append(("empty_s", board.empty_marker()))
    yellow = dict((n, c) for n, c, _ in palette)["yellow"]
    out.append(("yloo_mini_s", board.yellow_decoration(yellow)))
    for name, colour, kind in palette:
        out.append(("goal_mark_%s_s" % name, board.goal_mark(colour, kind)))
        out.append(("goal_mark_%s_lit_s" % name, board.goal_mark_lit(colour, kind)))
        out.append(("mini_%s_s" % name, board.mini(colour, kind)))
    out.append(("mini_frame_s", board.mini_frame()))

    out.append(("time_stg_s", controls.timer_plaque()))
    out.append(("skip_s", controls.skip_button()))
    out.append(("giveup_s", controls.word(150, 70, "Give Up", accent="#ff9a7a")))
    out.append(("level_button_s", controls.level_button()))
    out.append(("group_button_s", controls.group_button()))
    out.append(("red_s", controls.current_button(RED_S_FRAMES)))
    out.append(("blue_s", controls.completed_button()))
    out.append(("reset_s", controls.word(160, 70, "Reset", accent="#ff9a7a")))
    out.append(("back_s", controls.word(160, 70, "Back")))
    out.append(("daily_s", controls.word(160, 70, "Daily", accent=GOLD)))
    out.append(("yesterday_s", controls.word(200, 70, "Yesterday")))
    out.append(("today_s", controls.word(200, 70, "Today")))
    out.append(("highscore_button_s", controls.word(220, 70, "Leaderboard", accent=GOLD)))
    out.append(("ext_final_s", controls.word(160, 70, "Exit")))
    out.append(("new_highscore_s", controls.word(260, 70, "Your Rank", accent=GOLD)))
    out.append(("final_room_s", controls.word(260, 70, "Finale", accent=GOLD)))
    out.append(("hiscore_list_s", controls.leaderboard_panel(own=False)))
    out.append(("hiscore_local_s", controls.leaderboard_panel(own=True)))
    out.append(("time_label_s", controls.time_label()))
    out.append(("undo_s", controls.word(110, 60, "Undo")))
    out.append(("restart_s", controls.word(110, 60, "Restart")))
    out.append(("hint_s", controls.word(110, 60, "Hint", accent=GOLD)))
    out.append(("pause_s", controls.word(110, 60, "Pause")))
    out.append(("stats_s", controls.word(220, 70, "Statistics")))
    out.append(("mute_s", controls.word_frames(160, 70, ["Sound On", "Sound Off"])))
    out.append(("vibrate_s", controls.word_frames(200, 70, ["Vibration On", "Vibration Off"])))
    out.append(("rating_s", controls.rating_star()))
    out.append(("hint_mark_s", controls.hint_mark()))
    out.append(("focus_s", controls.focus_ring()))
    out.append(("pause_panel_s", controls.pause_panel()))
    # The puzzle of the day as a habit: sharing, the calendar, watching runs, the transfer code.
    out.append(("share_s", controls.word(160, 70, "Share", accent=GOLD)))
    out.append(("calendar_s", controls.word(200, 70, "Calendar")))
    out.append(("calendar_day_s", controls.calendar_day()))
    out.append(("month_back_s", controls.word(110, 60, "Earlier")))
    out.append(("month_on_s", controls.word(110, 60, "Later")))
    out.append(("row_band_s", controls.row_band()))
    out.append(("watch_pause_s", controls.word_frames(110, 60, ["Pause", "Play"])))
    out.append(("step_s", controls.word(110, 60, "Step")))
    out.append(("speed_s", controls.word_frames(110, 60, ["1x", "2x", "4x", "8x"])))
    out.append(("transfer_s", controls.word(220, 70, "Transfer")))
    out.append(("copy_s", controls.word(160, 70, "Copy", accent=GOLD)))
    out.append(("enter_code_s", controls.word(220, 70, "Enter Code")))
    # Making and sharing levels.
    out.append(("create_s", controls.word(160, 70, "Create", accent=GOLD)))
    out.append(("make_cell_s", board.editor_cell()))
    out.append(("wall_s", board.wall()))
    out.append(("tool_pick_s", controls.tool_pick()))
    out.append(("name_s", controls.word(160, 70, "Name")))
    out.append(("less_s", controls.word(70, 60, "\u2212")))
    out.append(("more_s", controls.word(70, 60, "+")))
    out.append(("layer_s", controls.word_frames(260, 60, ["Paint: Board", "Paint: Goal"])))
    out.append(("clear_s", controls.word(110, 60, "Clear")))
    out.append(("check_s", controls.word(150, 60, "Check", accent=GOLD)))
    out.append(("play_s", controls.word(110, 60, "Play")))
    out.append(("my_levels_s", controls.word(200, 70, "My levels")))
    out.append(("again_s", controls.word(220, 70, "Play again", accent=GOLD)))
    out.append(("more_levels_s", controls.word(160, 70, "More")))
    out.append(("play_code_s", controls.word(260, 70, "Play a code", accent=GOLD)))
    out.append(("level_row_s", controls.level_row()))

    out.append(("win_bg_s", sky.win_backdrop()))
    out.append(("lose_bg_s", sky.lose_backdrop()))
    out.append(("final_title_s", sky.final_title()))
    out.append(("star_s", sky.star()))
    out.append(("black_s", sky.black()))
    out.append(("planets_s", sky.planets()))
    out.append(("sadaat_s", sky.rocket(ROCKET_FRAMES, GOLD)))
    out.append(("sadat_2_s", sky.rocket(ROCKET_FRAMES, "#ff8ab8")))
    out.append(("saadat_2", sky.burst(BURST_FRAMES)))
    for kind in ("start", "menu", "select", "level", "result", "final", "hiscore"):
        out.append(("bg_%s_s" % kind, sky.background(kind)))
    return out


def main(argv):
    folder = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sprites")
    os.makedirs(folder, exist_ok=True)
    for name, svg in drawings():
        with open(os.path.join(folder, name + ".svg"), "w") as fh:
            fh.write(svg)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
