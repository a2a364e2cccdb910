#!/bin/sh
# CPU share of the desktop game idling on the main menu under a virtual X
# server (no GPU: Mesa draws in software). Starts `zorvanta` on a fresh data
# folder, lets it reach the menu, then reads its CPU time (utime + stime,
# whole process and main thread) from /proc over a measuring window.
#
#   bench/desktop-idle-cpu.sh [GAME] [SECONDS]
#
# GAME defaults to the default build's program, SECONDS to 10. Extra
# environment (LP_NUM_THREADS=0, SDL_RENDER_DRIVER=software, ...) is passed on.
set -eu
cd "$(dirname "$0")/.."

GAME=${1:-build/default/backends/sdl/zorvanta}
SECONDS_MEASURED=${2:-10}
[ -x "$GAME" ] || { echo "desktop-idle-cpu: $GAME is missing (build first)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "desktop-idle-cpu: xvfb-run is missing (scripts/install-deps --test)" >&2; exit 1; }

tmp=$(mktemp -d /tmp/zv-idle-cpu.XXXXXX)
trap 'rm -rf "$tmp"' EXIT INT TERM

export SDL_AUDIODRIVER=dummy
XDG_DATA_HOME="$tmp" timeout $((SECONDS_MEASURED + 60)) xvfb-run -a -s "-screen 0 1024x1400x24" sh -c '
  game=$1 seconds=$2
  "$game" --window 650x1200 >/dev/null 2>&1 &
  pid=$!
  # Start-up screen (about 1 s) and the first frames of the menu.
  sleep 3
  ticks() { awk "{ print \$14 + \$15 }" "$1"; }
  hz=$(getconf CLK_TCK)
  p0=$(ticks /proc/$pid/stat); m0=$(ticks /proc/$pid/task/$pid/stat)
  sleep "$seconds"
  p1=$(ticks /proc/$pid/stat); m1=$(ticks /proc/$pid/task/$pid/stat)
  kill $pid; wait $pid 2>/dev/null || true
  awk -v p=$((p1 - p0)) -v m=$((m1 - m0)) -v hz="$hz" -v s="$seconds" "BEGIN {
    printf \"main menu, %d s: whole process %.1f %% of one core, main thread %.1f %%\n\", s, 100 * p / hz / s, 100 * m / hz / s }"
' sh "$GAME" "$SECONDS_MEASURED"
