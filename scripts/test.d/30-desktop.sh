#!/bin/sh
# The desktop game under a virtual X server: the same script played by the
# headless driver and by `zorvanta` (test mode, real SDL window and event
# path) must leave the game in the same state; screenshots of the main menu,
# a level and the won screen must show something and differ; the plain
# program must start and keep running. Needs build/default (make test builds
# it first). Bounded in time; Xvfb is started and stopped by xvfb-run.
set -eu
cd "$(dirname "$0")/../.."

SIM=${ZV_SIM_BIN:-build/default/backends/headless/zorvanta-sim}
GAME=${ZV_DESKTOP_BIN:-build/default/backends/sdl/zorvanta}
for bin in "$SIM" "$GAME"; do
  [ -x "$bin" ] || { echo "30-desktop: $bin is missing (build first)" >&2; exit 1; }
done
command -v xvfb-run >/dev/null || { echo "30-desktop: xvfb-run is missing (scripts/install-deps)" >&2; exit 1; }

tmp=$(mktemp -d /tmp/zv-desktop-test.XXXXXX)
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT INT TERM

export SDL_AUDIODRIVER=dummy
SCREEN="-screen 0 1024x1400x24"
SEED=11
failures=0
ok() { echo "ok   - $1"; }
fail() { echo "FAIL - $1"; failures=$((failures + 1)); }

# --- The script: main menu, level 1 played by its recorded solution, won screen.
printf 'step 70\ngoto room1\nstep 30\nstate\n' >"$tmp/probe.txt"
timeout 60 "$SIM" --seed $SEED --data "$tmp/probe" --script "$tmp/probe.txt" >"$tmp/probe.out"
python3 - "$tmp/probe.out" assets/levels/level01.txt "$tmp/play.txt" "$tmp/frames" <<'PY'
import json, sys
state = json.loads(open(sys.argv[1]).read().splitlines()[-1])
marker = next(i for i in state["instances"] if i["kind"] == "object4")
mx, my = marker["x"], marker["y"]
words = next(l.split() for l in open(sys.argv[2]) if l.startswith("solution"))
slides = "".join(words[2:])
# The block that slides in direction D stands next to the empty cell on the other side.
source = {"L": (100, 0), "R": (-100, 0), "U": (0, 100), "D": (0, -100)}
lines = ["step 70", "state", "goto room1", "step 30", "state"]
frame = 100
for s in slides:
    dx, dy = source[s]
    bx, by = mx + dx, my + dy
    lines += [f"down {bx} {by}", "step 1", "up", "step 20"]
    frame += 21
    mx, my = bx, by
lines += ["step 60", "state"]
frame += 60
open(sys.argv[3], "w").write("\n".join(lines) + "\n")
open(sys.argv[4], "w").write(f"{frame}\n")
PY
WON=$(cat "$tmp/frames")

# --- Both backends play it.
timeout 60 "$SIM" --seed $SEED --data "$tmp/sim" --script "$tmp/play.txt" >"$tmp/sim.out"
if timeout 120 xvfb-run -a -s "$SCREEN" "$GAME" --seed $SEED --data "$tmp/game" --window 650x1200 \
    --script "$tmp/play.txt" --screenshot "70:$tmp/menu.png" --screenshot "100:$tmp/level.png" \
    --screenshot "$WON:$tmp/won.png" >"$tmp/game.out" 2>"$tmp/game.err"; then
  ok "zorvanta plays the script under Xvfb"
else
  fail "zorvanta plays the script under Xvfb: $(cat "$tmp/game.err")"
fi

# --- The states agree (sounds' playing flags follow real audio time on the desktop).
# compare SIM_OUT GAME_OUT SCREEN...: every state line alike, and the screens as listed.
cat >"$tmp/compare.py" <<'PY'
import json, sys
sim = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
game = [json.loads(l) for l in open(sys.argv[2]) if l.strip()]
if len(sim) != len(game):
    sys.exit(f"{len(sim)} state lines from zorvanta-sim, {len(game)} from zorvanta")
bad = 0
for n, (a, b) in enumerate(zip(sim, game), 1):
    for s in (a, b):
        s["sounds"].pop("playing", None)
    for key in sorted(set(a) | set(b)):
        if a.get(key) != b.get(key):
            print(f"state {n}: {key} differs:\n  sim:  {json.dumps(a.get(key))[:400]}\n  game: {json.dumps(b.get(key))[:400]}")
            bad += 1
screens = [s["screen"] for s in sim]
if screens != sys.argv[3:]:
    print(f"the script went through {screens}, not {sys.argv[3:]}")
    bad += 1
sys.exit(1 if bad else 0)
PY
if python3 "$tmp/compare.py" "$tmp/sim.out" "$tmp/game.out" menu_room room1 win_room; then
  ok "headless and desktop states agree on menu, level and won screen"
else
  fail "headless and desktop states agree on menu, level and won screen"
fi

# Both dialogs (answered through the overlay's keys and text input) and a leaderboard reply.
cat >"$tmp/dialogs.txt" <<'EOF2'
step 70
down 110 1140
step 1
up
step 3
state
answer last no
step 2
down 125 300
step 1
up
step 3
state
answer last accept "Bob Q"
step 15
state
goto DRAW_HISCORE
step 5
state
reply last 0 200 "1___ann___12,,,2___bo___30"
step 5
state
EOF2
timeout 60 "$SIM" --seed $SEED --data "$tmp/sim2" --script "$tmp/dialogs.txt" >"$tmp/sim2.out"
timeout 120 xvfb-run -a -s "$SCREEN" "$GAME" --seed $SEED --data "$tmp/game2" --window 650x1200 \
  --script "$tmp/dialogs.txt" >"$tmp/game2.out" 2>"$tmp/game2.err" || fail "zorvanta plays the dialog script: $(cat "$tmp/game2.err")"
if python3 "$tmp/compare.py" "$tmp/sim2.out" "$tmp/game2.out" menu_room menu_room menu2_1_room DRAW_HISCORE DRAW_HISCORE &&
  grep -q '"namelocal":"Bob Q"' "$tmp/game2.out"; then
  ok "headless and desktop agree through the reset question, the name prompt and a leaderboard reply"
else
  fail "headless and desktop agree through the dialogs and a leaderboard reply"
fi

# Keys along the desktop's key event path: slides, undo, a hint, pause and
# resume, the focus and Escape on level select, mute.
cat >"$tmp/keys.txt" <<'EOF2'
step 70
goto room1
step 30
key Left
step 16
key Down
step 16
key Ctrl+Z
step 16
key H
step 2
state
key P
step 30
state
key Space
step 2
key Down
step 16
key Left
step 16
key Left
step 16
step 30
state
step 200
key Tab
step 1
key Escape
step 2
key M
step 1
state
EOF2
timeout 60 "$SIM" --seed $SEED --data "$tmp/sim3" --script "$tmp/keys.txt" >"$tmp/sim3.out"
timeout 120 xvfb-run -a -s "$SCREEN" "$GAME" --seed $SEED --data "$tmp/game3" --window 650x1200 \
  --script "$tmp/keys.txt" >"$tmp/game3.out" 2>"$tmp/game3.err" || fail "zorvanta plays the key script: $(cat "$tmp/game3.err")"
if python3 "$tmp/compare.py" "$tmp/sim3.out" "$tmp/game3.out" room1 room1 win_room menu_room &&
  grep -q '"muted":true' "$tmp/game3.out"; then
  ok "headless and desktop agree on a level played by keys, pause, focus and mute"
else
  fail "headless and desktop agree on a level played by keys"
fi

# --- Screenshots show something, and something different each.
if python3 - "$tmp/menu.png" "$tmp/level.png" "$tmp/won.png" <<'PY'
import sys
sys.path.insert(0, "scripts/test.d")
from pictures import rows

def load(path):
    rows_, w, h, bpp = rows(path)
    stride = w * bpp
    # Every 4th pixel of every 4th row is plenty to judge.
    return [tuple(r[x:x + 3]) for r in rows_[::4] for x in range(0, stride, bpp * 4)], (w, h)

shots = {p: load(p) for p in sys.argv[1:]}
bad = 0
for path, (px, size) in shots.items():
    lum = [0.3 * r + 0.59 * g + 0.11 * b for r, g, b in px]
    mean = sum(lum) / len(lum)
    spread = (sum((v - mean) ** 2 for v in lum) / len(lum)) ** 0.5
    colours = len(set(px))
    print(f"{path.rsplit('/', 1)[-1]}: {size[0]}x{size[1]}, {colours} colours, brightness {mean:.0f} +- {spread:.0f}")
    if colours < 50 or spread < 5:
        print(f"  {path} looks blank"); bad += 1
names = list(shots)
for i in range(len(names)):
    for j in range(i + 1, len(names)):
        a, b = shots[names[i]][0], shots[names[j]][0]
        diff = sum(abs(x - y) for p, q in zip(a, b) for x, y in zip(p, q)) / (3 * len(a))
        if diff < 3:
            print(f"  {names[i]} and {names[j]} hardly differ ({diff:.1f})"); bad += 1
sys.exit(1 if bad else 0)
PY
then ok "screenshots of menu, level and won screen are drawn and differ"; else fail "screenshots are drawn and differ"; fi

# --- Without a GPU only the changed parts of the screen are drawn again; after
# four seconds of twinkling stars the menu must look as when drawn whole
# (OpenGL in software, which draws every frame whole; the two rasterisers
# differ by a few levels at most, a star left behind by hundreds).
printf 'step 300\nstate\n' >"$tmp/idle.txt"
for how in piecemeal whole; do
  driver=""
  [ "$how" = whole ] && driver=opengl
  env ${driver:+SDL_RENDER_DRIVER=$driver} timeout 60 xvfb-run -a -s "$SCREEN" "$GAME" --seed $SEED --window 650x1200 \
    --script "$tmp/idle.txt" --screenshot "299:$tmp/idle-$how.png" >/dev/null 2>"$tmp/idle-$how.err" || true
done
worst=$(python3 scripts/test.d/pictures.py worst "$tmp/idle-piecemeal.png" "$tmp/idle-whole.png" 2>&1 || true)
if awk -v w="$worst" 'BEGIN { exit !(w + 0 == w && w < 40) }'; then
  ok "the menu drawn piecemeal looks as drawn whole (worst 10x10 block differs by $worst)"
else
  fail "the menu drawn piecemeal differs from the menu drawn whole: $worst"
fi

# --- A data folder that cannot be written: said once on stderr, shown on screen.
printf 'x' >"$tmp/not-a-folder"
printf 'step 70\nstate\n' >"$tmp/menu70.txt"
timeout 60 xvfb-run -a -s "$SCREEN" "$GAME" --seed $SEED --data "$tmp/not-a-folder/zorvanta" --window 650x1200 \
  --script "$tmp/menu70.txt" --screenshot "65:$tmp/unsaved.png" >/dev/null 2>"$tmp/unsaved.err" || true
timeout 60 xvfb-run -a -s "$SCREEN" "$GAME" --seed $SEED --window 650x1200 \
  --script "$tmp/menu70.txt" --screenshot "65:$tmp/saved.png" >/dev/null 2>/dev/null || true
band=$(python3 scripts/test.d/pictures.py worst "$tmp/unsaved.png" "$tmp/saved.png" 0 0 650 50 2>&1 || true)
if [ "$(grep -c "progress cannot be saved" "$tmp/unsaved.err")" = 1 ] &&
  awk -v w="$band" 'BEGIN { exit !(w + 0 == w && w > 40) }'; then
  ok "an unwritable data folder is said once on stderr and shown on screen"
else
  fail "an unwritable data folder: stderr $(cat "$tmp/unsaved.err"), band differs by $band"
fi

# --- No sound device: one line instead of the sound libraries' own.
SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=/dev/null timeout 60 xvfb-run -a -s "$SCREEN" "$GAME" --window 650x1200 \
  --script "$tmp/menu70.txt" >/dev/null 2>"$tmp/nosound.err" || true
if [ "$(cat "$tmp/nosound.err")" = "zorvanta: sound off: no audio device" ]; then
  ok "without a sound device one line says so"
else
  fail "without a sound device stderr says: $(cat "$tmp/nosound.err")"
fi

# --- The plain program (as `make play` starts it) opens and keeps running.
# window_shown: waits (at most a minute) until the game's window is there.
WINDOW_SHOWN='window_shown() { i=0; until xwininfo -name Zorvanta >/dev/null 2>&1; do
  i=$((i + 1)); [ $i -lt 600 ] || return 1; sleep 0.1; done; }'
mkdir -p "$tmp/xdg"
if XDG_DATA_HOME="$tmp/xdg" timeout 120 xvfb-run -a -s "$SCREEN" sh -c "$WINDOW_SHOWN"'
  "$1" & pid=$!
  window_shown || { kill $pid; exit 1; }
  sleep 3
  if kill -0 $pid 2>/dev/null; then kill $pid; wait $pid 2>/dev/null; exit 0; fi
  wait $pid; exit 1' sh "$GAME" >"$tmp/plain.log" 2>&1; then
  ok "zorvanta opens its window and stays up for 3 s"
else
  fail "zorvanta opens its window and stays up for 3 s: $(cat "$tmp/plain.log")"
fi
if [ -s "$tmp/xdg/zorvanta/install_id" ]; then ok "the data folder and install id are made"; else fail "no install id in \$XDG_DATA_HOME/zorvanta"; fi
grep -q "width" "$tmp/xdg/zorvanta/window.ini" 2>/dev/null && ok "the window's place is kept in window.ini" ||
  fail "no window.ini in \$XDG_DATA_HOME/zorvanta"

# The next start takes the window back as it was (too small a size grows to the least).
printf '[window]\nx=30\ny=40\nwidth=60\nheight=100\nfullscreen=0\n' >"$tmp/xdg/zorvanta/window.ini"
XDG_DATA_HOME="$tmp/xdg" timeout 120 xvfb-run -a -s "$SCREEN" sh -c "$WINDOW_SHOWN"'
  "$1" & pid=$!
  window_shown
  kill $pid; wait $pid 2>/dev/null' sh "$GAME" >/dev/null 2>&1 || true
if grep -q 'x="30"' "$tmp/xdg/zorvanta/window.ini" && grep -q 'y="40"' "$tmp/xdg/zorvanta/window.ini" &&
  grep -q 'width="130"' "$tmp/xdg/zorvanta/window.ini" && grep -q 'height="240"' "$tmp/xdg/zorvanta/window.ini"; then
  ok "the window comes back where it was, no smaller than the least size"
else
  fail "the window's place after a restart: $(cat "$tmp/xdg/zorvanta/window.ini")"
fi

[ "$failures" -eq 0 ]
