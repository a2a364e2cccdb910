#!/bin/sh
# The game against the real leaderboard service over HTTPS: the headless
# driver plays to the submission screen, then DRAW_HISCORE shows the
# submitted name and time; a single entry reaches DRAW_HISCORElocal in list
# form and the player is placed against it. Loopback only; cleans up.
set -eu
cd "$(dirname "$0")/../.."

SIM=build/default/backends/headless/zorvanta-sim
export ZV_LEADERBOARD_BIN=build/default/server/zorvanta-leaderboard
[ -x "$SIM" ] && [ -x "$ZV_LEADERBOARD_BIN" ] || { echo "55-game-leaderboard: build first" >&2; exit 1; }

tmp=$(mktemp -d /tmp/zv-game-leaderboard.XXXXXX)
export XDG_DATA_HOME="$tmp/xdg"
port=$(scripts/test.d/free-port)
export ZV_LEADERBOARD_LISTEN="127.0.0.1:$port"
cleanup() {
  scripts/leaderboard --stop >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap cleanup EXIT INT TERM
scripts/leaderboard --background --submit-limit 0 --list-limit 0 >/dev/null
ca="$XDG_DATA_HOME/zorvanta-leaderboard/ca.pem"
url="https://localhost:$port"

failures=0
expect_texts() {  # expect_texts WHAT STATE-LINE TEXT...
  what=$1 line=$2
  shift 2
  for t in "$@"; do
    if printf '%s' "$line" | python3 -c 'import json,sys; t=sys.argv[1]; s=json.loads(sys.stdin.read()); sys.exit(0 if any(x["text"]==t for x in s["texts"]) else 1)' "$t"; then
      echo "ok   - $what: \"$t\""
    else
      echo "FAIL - $what: no text \"$t\""
      failures=$((failures + 1))
    fi
  done
}

# One entry on the board reaches the list with the player's own time in list form,
# and the player, with a better time, is placed in front of it.
curl -sS --cacert "$ca" -d "id=fedcba9876543210&value=900&name=Bob&hash=4817" "$url/quelmira/addHiscore.php" >/dev/null
mkdir -p "$tmp/player"
printf '[SAVE]\n1=11\n2=600\n3=Dee\n' > "$tmp/player/save.ini"
out=$(printf 'step 62\ngoto DRAW_HISCORElocal\nstep 2\nsync\nstep 2\nstate\n' |
  timeout 60 "$SIM" --data "$tmp/player" --seed 3 --service "$url" --ca-file "$ca")
expect_texts "DRAW_HISCORElocal places the player" "$out" "1-Dee" "10:00" "2-Bob" "15:00"

# A player who has solved everything sends the total from the submission screen.
rm -rf "$tmp/player"; mkdir -p "$tmp/player"
printf '[SAVE]\n1=46\n2=754\n3="Ann Lee"\n' > "$tmp/player/save.ini"
out=$(printf 'step 62\ngoto send_hiscore_room\nstep 3\nsync\nstep 200\nsync\nstep 2\nstate\n' |
  timeout 60 "$SIM" --data "$tmp/player" --seed 3 --udid 0123456789abcdef --service "$url" --ca-file "$ca")
expect_texts "DRAW_HISCORE after the submit" "$out" "1-Ann Lee" "12:34" "2-Bob" "15:00"

[ "$failures" -eq 0 ]
