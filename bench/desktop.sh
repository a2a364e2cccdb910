#!/bin/sh
# The desktop game's figures under a virtual X server (no GPU: the game draws
# with SDL's software renderer): its CPU share while idle on the main menu, on
# a level and on a paused level, and the time from the start of the program
# to its first frame on the screen. Prints them with the commit;
# bench/desktop-readme writes them into the READMEs.
#
#   bench/desktop.sh [GAME] [SECONDS]
#   bench/desktop.sh | bench/desktop-readme
#
# GAME defaults to the default build's program, SECONDS (each screen's
# measuring window) to 10. The game runs in a window of 650 x 1200 on a
# 1024 x 1400 x 24 screen, SDL_AUDIODRIVER=dummy, on a data folder of its
# own where group 1 is open; the pointer and keys reach it through xdotool,
# as a player's would. CPU time is utime + stime from /proc, whole process
# and main thread. Extra environment (SDL_RENDER_DRIVER=opengl, ...) is
# passed on.
set -eu
cd "$(dirname "$0")/.."

GAME=${1:-build/default/backends/sdl/zorvanta}
SECONDS_MEASURED=${2:-10}
[ -x "$GAME" ] || { echo "desktop.sh: $GAME is missing (build first)" >&2; exit 1; }
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "desktop.sh: $tool is missing (scripts/install-deps)" >&2; exit 1; }
done
GAME=$(realpath "$GAME")

tmp=$(mktemp -d /tmp/zv-desktop-bench.XXXXXX)
trap 'rm -rf "$tmp"' EXIT INT TERM
mkdir -p "$tmp/data"
printf '[SAVE]\n1="2"\n2="0"\n3="Bench"\n' >"$tmp/data/save.ini"

echo "commit $(git rev-parse --short HEAD)"
export SDL_AUDIODRIVER=dummy
timeout $((4 * SECONDS_MEASURED + 240)) xvfb-run -a -s "-screen 0 1024x1400x24" sh -c '
  game=$1 seconds=$2 data=$3
  ticks() { awk "{ print \$14 + \$15 }" "$1"; }
  hz=$(getconf CLK_TCK)
  # measure NAME: the CPU share over the measuring window, after two seconds to settle.
  measure() {
    sleep 2
    p0=$(ticks /proc/$pid/stat); m0=$(ticks /proc/$pid/task/$pid/stat)
    sleep "$seconds"
    p1=$(ticks /proc/$pid/stat); m1=$(ticks /proc/$pid/task/$pid/stat)
    awk -v name="$1" -v p=$((p1 - p0)) -v m=$((m1 - m0)) -v hz="$hz" -v s="$seconds" "BEGIN {
      printf \"idle %s: %.1f %% of one core, main thread %.1f %% (%d s)\n\", name, 100 * p / hz / s, 100 * m / hz / s, s }"
  }
  # tap X Y: a press and release at screen point (X, Y) of the window (650 x 1200: one point a unit).
  tap() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

  "$game" --data "$data" --window 650x1200 >/dev/null 2>&1 &
  pid=$!
  window=$(xdotool search --sync --onlyvisible --pid $pid | head -n 1)
  sleep 1  # the start-up screen hands over to the menu
  measure "main menu"
  tap 125 300; sleep 1   # group 1
  tap 125 400; sleep 1   # level 1
  measure "level"
  xdotool key p
  measure "paused level"
  kill $pid; wait $pid 2>/dev/null || true

  # From the start of the program to its first frame on the screen, five times.
  for run in 1 2 3 4 5; do
    t0=$(date +%s.%N)
    t1=$("$game" --data "$data" --window 650x1200 --first-frame-time 2>/dev/null)
    echo "$t0 $t1"
  done | awk "{ print \$2 - \$1 }" | sort -n | awk "{ t[NR] = \$1 } END {
    printf \"start-up to first frame: %.2f s, median of %d (%.2f to %.2f)\n\", t[int((NR + 1) / 2)], NR, t[1], t[NR] }"
' sh "$GAME" "$SECONDS_MEASURED" "$tmp/data"
