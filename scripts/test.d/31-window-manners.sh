#!/bin/sh
# The desktop game's manners on a real X display (Xvfb) with a window manager
# from Debian (openbox), as a player meets them: the window comes back where it
# was left, start after start (ten restarts); a place on no display is pulled
# back onto it; the minimum size is a hint the window manager sees; a key held
# down while the game starts changes no file; a second game on the same data
# folder stops with a word; without a display the game says so and stops.
# Waits for conditions (the window framed, a file read or changed),
# with generous deadlines only as the failure path. Needs build/default.
set -eu
cd "$(dirname "$0")/../.."

GAME=${ZV_DESKTOP_BIN:-build/default/backends/sdl/zorvanta}
[ -x "$GAME" ] || { echo "31-window-manners: $GAME is missing (build first)" >&2; exit 1; }
for tool in xvfb-run openbox xdotool xprop xwininfo flock inotifywait; do
  command -v "$tool" >/dev/null || { echo "31-window-manners: $tool is missing (scripts/install-deps)" >&2; exit 1; }
done
GAME=$(realpath "$GAME")

if [ -z "${ZV_UNDER_X:-}" ]; then
  # No display here: the one line and status 1, and nothing started unseen.
  status=0
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 30 "$GAME" \
    --data "$(mktemp -d /tmp/zv-nodisplay.XXXXXX)" 2>&1) || status=$?
  if [ "$status" = 1 ] && [ "$out" = "zorvanta: no display: set DISPLAY or WAYLAND_DISPLAY" ]; then
    echo "ok   - without a display: '$out', status 1"
  else
    echo "FAIL - without a display: status $status, said: $out"; exit 1
  fi
  exec env ZV_UNDER_X=1 timeout 300 xvfb-run -a -s "-screen 0 1024x1400x24" sh "$0"
fi

tmp=$(mktemp -d /tmp/zv-window-test.XXXXXX)
pids=""
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT INT TERM
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$tmp/xdg"
data=$XDG_DATA_HOME/zorvanta
failures=0
ok() { echo "ok   - $1"; }
fail() { echo "FAIL - $1"; failures=$((failures + 1)); }

# wait_for SECONDS COMMAND...: true once COMMAND succeeds, false at the deadline.
wait_for() {
  limit=$(($1 * 20)); shift
  while ! "$@" >/dev/null 2>&1; do
    limit=$((limit - 1))
    [ "$limit" -gt 0 ] || return 1
    sleep 0.05
  done
}

openbox >"$tmp/openbox.log" 2>&1 &
openbox_pid=$!
pids="$openbox_pid"
wait_for 30 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || { echo "FAIL - openbox did not start"; exit 1; }

# The game's window, once the window manager has framed it (its parent is no longer the root).
game_window() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1; }
framed() {
  w=$(game_window "$1")
  [ -n "$w" ] && xwininfo -id "$w" -tree | grep -q "Parent window id:" &&
    ! xwininfo -id "$w" -tree | grep -q "Parent window id: .*(the root window)"
}
start_game() {
  "$GAME" "$@" >>"$tmp/game.log" 2>&1 &
  game_pid=$!
  pids="$openbox_pid $game_pid"
  wait_for 60 framed "$game_pid"
}
quit_game() {
  kill -TERM "$game_pid"
  wait "$game_pid" 2>/dev/null || true
}
place() { tr '\n' ' ' <"$data/window.ini" | sed 's/.*x="\([-0-9]*\)".*y="\([-0-9]*\)".*/\1,\2/'; }
content_at() { xwininfo -id "$(game_window "$game_pid")" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x "," y }'; }

# --- Ten restarts: the place kept and the place shown stay the same.
places="" shown=""
for run in 1 2 3 4 5 6 7 8 9 10 11; do
  if ! start_game; then fail "start $run: the window was not framed: $(tail -n 5 "$tmp/game.log")"; break; fi
  [ "$run" -gt 1 ] && shown="$shown $(content_at)"
  if [ "$run" = 1 ]; then
    hints=$(xprop -id "$(game_window "$game_pid")" WM_NORMAL_HINTS)
    echo "$hints" | grep -q "program specified minimum size: 130 by 240" &&
      ok "the window manager is told the minimum size, 130 x 240" || fail "no minimum size hint: $hints"
  fi
  quit_game
  places="$places $(place)"
done
distinct() { echo "$1" | tr ' ' '\n' | grep . | sort -u | wc -l; }
if [ "$(distinct "$places")" = 1 ] && [ "$(distinct "$shown")" = 1 ]; then
  ok "ten restarts under openbox: kept at$(echo "$places" | cut -d' ' -f2), shown at$(echo "$shown" | cut -d' ' -f2) every time"
else
  fail "the window moved from start to start: kept at$places; content shown at$shown"
fi

# --- A place on no display now (a second monitor gone) is pulled back onto the screen.
printf '[window]\nx="3000"\ny="2500"\nwidth="400"\nheight="700"\nfullscreen="0"\n' >"$data/window.ini"
if start_game; then
  at=$(content_at)
  # left, right, top, bottom: the frame the window manager drew around the content.
  frame=$(xprop -id "$(game_window "$game_pid")" _NET_FRAME_EXTENTS | sed 's/.*= *//; s/,//g')
  quit_game
  x=${at%,*} y=${at#*,}
  set -- $frame
  # The game places the window before it is framed: the content, frame and all, on the screen.
  if [ "$((x - $1))" -ge 0 ] && [ "$((y - $3))" -ge 0 ] && [ $((x + 400)) -le $((1024 + $1)) ] &&
    [ $((y + 700)) -le $((1400 + $3)) ]; then
    ok "a place off every display is pulled back: shown at $at (frame $frame), kept at $(place)"
  else
    fail "a place off every display: shown at $at"
  fi
else
  fail "the game did not start on an off-screen place"
fi

# --- M held down from before the start: no file changes; a real press later switches the sound.
printf '[SAVE]\n1="4"\n2="75"\n3="Ann"\n' >"$data/save.ini"
printf '[SOUND]\nmuted="0"\n[TOTAL]\nhints="3"\nmoves="120"\nplayed="600"\n' >"$data/records.ini"
cp "$data/save.ini" "$tmp/save.before"
# The game reads the records two frames into its start-up: seen as their file closed after reading.
inotifywait -e close_nowrite "$data/records.ini" >"$tmp/read.log" 2>&1 &
watcher=$!
wait_for 30 grep -q "Watches established" "$tmp/read.log" || true
xdotool keydown m
if start_game; then
  wait_for 30 sh -c "[ \"\$(xdotool getactivewindow)\" = \"$(game_window "$game_pid")\" ]" || true
  wait_for 60 grep -q CLOSE_NOWRITE "$tmp/read.log" || true
  xdotool keyup m
  xdotool key m
  wait_for 30 grep -q 'muted="1"' "$data/records.ini" || true
  quit_game
else
  xdotool keyup m
fi
kill "$watcher" 2>/dev/null || true
if cmp -s "$data/save.ini" "$tmp/save.before" && grep -q 'muted="1"' "$data/records.ini" &&
  grep -q 'moves="120"' "$data/records.ini" && grep -q 'played="600"' "$data/records.ini"; then
  ok "M held while the game starts changes no file; the press after it switches the sound once"
else
  fail "M held while starting: records $(tr '\n' ' ' <"$data/records.ini"), progress $(tr '\n' ' ' <"$data/save.ini")"
fi

# --- A second game on the same data folder stops with a word; the first goes on.
if start_game; then
  before=$(ls -l --time-style=+%s.%N "$data")
  status=0
  second=$(timeout 60 "$GAME" 2>&1) || status=$?
  if [ "$status" = 1 ] && echo "$second" | grep -q "the game is already running" && kill -0 "$game_pid" &&
    [ "$(ls -l --time-style=+%s.%N "$data")" = "$before" ]; then
    ok "a second game on the folder: '$second', status 1, no file touched"
  else
    fail "a second game on the folder: status $status, said: $second"
  fi
  quit_game
else
  fail "the first game did not start"
fi

# --- The offscreen driver when SDL_VIDEODRIVER asks for it (as the tests do).
printf 'step 5\n' >"$tmp/five.txt"
SDL_VIDEODRIVER=offscreen timeout 60 "$GAME" --script "$tmp/five.txt" >/dev/null 2>"$tmp/offscreen.err" &&
  ok "SDL_VIDEODRIVER=offscreen is taken when asked for" || fail "offscreen: $(cat "$tmp/offscreen.err")"

[ "$failures" -eq 0 ]
