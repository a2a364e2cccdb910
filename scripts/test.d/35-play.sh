#!/bin/sh
# `scripts/play` (what `make play` runs) and the local leaderboard: a service
# it starts goes when the game closes; a service it finds running stays.
# Needs build/default (the game and the service) and Xvfb; on a port of its
# own and a data folder of its own, so a player's service is never touched.
set -eu
cd "$(dirname "$0")/../.."

export ZV_BUILD=${ZV_BUILD:-build/default}
for bin in "$ZV_BUILD/backends/sdl/zorvanta" "$ZV_BUILD/server/zorvanta-leaderboard"; do
  [ -x "$bin" ] || { echo "35-play: $bin is missing (build first)" >&2; exit 1; }
done
command -v xvfb-run >/dev/null || { echo "35-play: xvfb-run is missing (scripts/install-deps)" >&2; exit 1; }

tmp=$(mktemp -d /tmp/zv-play-test.XXXXXX)
export XDG_DATA_HOME="$tmp/xdg" SDL_AUDIODRIVER=dummy
export ZV_LEADERBOARD_LISTEN="127.0.0.1:$(scripts/test.d/free-port)"
export ZV_LEADERBOARD_BIN="$ZV_BUILD/server/zorvanta-leaderboard"
cleanup() {
  scripts/leaderboard --stop >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap cleanup EXIT INT TERM
failures=0
ok() { echo "ok   - $1"; }
fail() { echo "FAIL - $1"; failures=$((failures + 1)); }
PIDFILE="$XDG_DATA_HOME/zorvanta-leaderboard/leaderboard.pid"

# Plays until the game's window shows, then closes the game the way a window
# manager does (SIGTERM to the game, which SDL turns into a quit); prints
# scripts/play's output.
play_briefly() {
  timeout 120 xvfb-run -a -s "-screen 0 1024x1400x24" sh -c '
    scripts/play --window 325x600 & play=$!
    i=0
    until xwininfo -name Zorvanta >/dev/null 2>&1 || [ $i -ge 600 ]; do i=$((i + 1)); sleep 0.1; done
    # The game is the script itself when it had no service to stop (exec).
    game=$(pgrep -P $play || echo $play)
    kill -TERM $game 2>/dev/null || true
    wait $play' >"$tmp/play.log" 2>&1
}

play_briefly || true
if grep -q "leaderboard: started" "$tmp/play.log" && grep -q "stopped the local leaderboard it started" "$tmp/play.log" &&
  [ ! -e "$PIDFILE" ]; then
  ok "the service scripts/play started stops with the game"
else
  fail "the service scripts/play started stops with the game: $(cat "$tmp/play.log")"
fi
if grep -q "ca_file" "$XDG_DATA_HOME/zorvanta/settings.ini" 2>/dev/null; then
  ok "the first run points the game at the local service"
else
  fail "no settings.ini for the local service"
fi

scripts/leaderboard --background >/dev/null
pid=$(cat "$PIDFILE")
play_briefly || true
if grep -q "already running" "$tmp/play.log" && kill -0 "$pid" 2>/dev/null; then
  ok "a service that was running before stays running"
else
  fail "a service that was running before stays running: $(cat "$tmp/play.log")"
fi

[ "$failures" -eq 0 ]
