#!/bin/sh
# The puzzle of the day against the real leaderboard service over HTTPS: the
# headless driver plays today's puzzle (the UTC date) from the menu's Daily
# control, and the day's ranking shows the player first, ahead of a slower
# run sent with curl, whose run she then watches; forged runs are refused
# with 422 and never listed; a play made offline is sent from the menu once
# the service answers.
# Loopback only; cleans up.
set -eu
cd "$(dirname "$0")/../.."

SIM=build/default/backends/headless/zorvanta-sim
LEVELS=build/default/tools/levels/zorvanta-levels
export ZV_LEADERBOARD_BIN=build/default/server/zorvanta-leaderboard
[ -x "$SIM" ] && [ -x "$LEVELS" ] && [ -x "$ZV_LEADERBOARD_BIN" ] || { echo "56-daily-leaderboard: build first" >&2; exit 1; }

tmp=$(mktemp -d /tmp/zv-daily-leaderboard.XXXXXX)
export XDG_DATA_HOME="$tmp/xdg"
cleanup() {
  scripts/leaderboard --stop >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap cleanup EXIT INT TERM
port=$(scripts/test.d/free-port)
export ZV_LEADERBOARD_LISTEN="127.0.0.1:$port"
scripts/leaderboard --background --submit-limit 0 --list-limit 0 >/dev/null
ca="$XDG_DATA_HOME/zorvanta-leaderboard/ca.pem"
url="https://localhost:$port"
# The day of the whole run, taken once: a run across midnight UTC plays,
# sends and lists the day it began with (the service takes a day's results
# until 48 hours after it ends), and yesterday is the day before that one.
today=$(date -u +%F)
yesterday=$(date -u -d "$today -1 day" +%F)

failures=0
check() {  # check WHAT COMMAND...
  what=$1
  shift
  if "$@"; then echo "ok   - $what"; else echo "FAIL - $what"; failures=$((failures + 1)); fi
}
has_text() {  # has_text STATE-LINE TEXT
  printf '%s' "$1" | python3 -c 'import json,sys; t=sys.argv[1]; s=json.loads(sys.stdin.read()); sys.exit(0 if any(x["text"]==t for x in s["texts"]) else 1)' "$2"
}

# plan DATE GAP: the pointer lines that play DATE's par solution, GAP frames
# a slide; run DATE GAP: the same play as the service takes it ("run frames").
"$LEVELS" daily "$today" > "$tmp/today.txt"
"$LEVELS" daily "$yesterday" > "$tmp/yesterday.txt"
cat > "$tmp/play.py" <<'PY'
import sys
lines = open(sys.argv[1]).read().splitlines()
mode, gap = sys.argv[2], int(sys.argv[3])
origin = next(l for l in lines if l.startswith("origin ")).split()[1].split(",")
solution = next(l for l in lines if l.startswith("solution ")).split()[1]
rows = [l.split()[0] for l in lines if len(l.split()) == 2 and set(l.split()[0]) <= set("BYRPGo.") and not l.startswith(("par", "seed", "date", "origin"))]
r = next(i for i, row in enumerate(rows) if "o" in row)
x, y = int(origin[0]) + 100 * rows[r].index("o"), int(origin[1]) + 100 * r
step = {"L": (100, 0), "R": (-100, 0), "U": (0, 100), "D": (0, -100)}
out, run, frame = [], "", 0
for i, m in enumerate(solution):
    x, y = x + step[m][0], y + step[m][1]
    out += ["down %d %d" % (x, y), "step 1", "up", "step %d" % (gap - 1)]
    run += "%d%s" % (1 if i == 0 else gap, m)
    frame = 1 + i * gap
print("\n".join(out) if mode == "plan" else "run=%s&frames=%d" % (run, frame + 20))
PY
plan() { python3 "$tmp/play.py" "$tmp/$1.txt" plan "$2"; }
run() { python3 "$tmp/play.py" "$tmp/$1.txt" run "$2"; }
submit() {  # submit ID NAME RUN-FIELDS: prints the HTTP status
  curl -sS -o "$tmp/reply" -w '%{http_code}' --cacert "$ca" \
    -d "id=$1&name=$2&hash=4817&date=$today&$3" "$url/quelmira/addDaily.php"
}

# Bob's slower run, sent as the game would.
check "a proven run is stored" [ "$(submit bob-phone Bob "$(run today 40)")" = 200 ]

# Dee plays today's puzzle in the game; the ranking screen shows her first.
mkdir -p "$tmp/dee"
printf '[SAVE]\n1=3\n2=100\n3=Dee\n' > "$tmp/dee/save.ini"
out=$({ printf 'step 70\ndown 540 90\nup\nstep 2\nstep 1\n'; plan today 16; printf '\nstep 40\nsync\nstep 2\nsync\nstep 2\nstate\n'; } |
  timeout 60 "$SIM" --data "$tmp/dee" --seed 3 --udid dee-phone --date "$today" --service "$url" --ca-file "$ca")
par=$(sed -n 's/^par //p' "$tmp/today.txt")
check "the game shows the day's ranking" has_text "$out" "Daily $today"
check "Dee first" has_text "$out" "1. Dee"
check "Bob second" has_text "$out" "2. Bob"
check "Dee's own rank" python3 -c 'import json,sys; s=json.loads(sys.argv[1]); sys.exit(0 if any(x["text"].startswith("You: %s moves" % sys.argv[2]) and x["text"].endswith("rank 1") for x in s["texts"]) else 1)' "$out" "$par"

# Dee watches Bob's run: the service gives it by its rank, and the game
# plays it on the day's board to the solved board.
out=$(printf 'step 70\ndown 540 90\nup\nstep 2\ndown 530 1040\nup\nstep 2\nsync\nstep 2\ndown 325 226\nup\nstep 2\nsync\nstep 1200\nstate\n' |
  timeout 60 "$SIM" --data "$tmp/dee" --seed 3 --udid dee-phone --date "$today" --service "$url" --ca-file "$ca")
check "Bob's run watched to the solved board" python3 -c 'import json,sys; s=json.loads(sys.argv[1]); w=[i for i in s["instances"] if i["kind"]=="daily_watch_o"]; sys.exit(0 if w and w[0]["rank"]==2 and w[0]["done"]==1 and w[0]["solved"]==1 else 1)' "$out"
check "a rank no one holds: 404" [ "$(curl -sS -o /dev/null -w '%{http_code}' --cacert "$ca" -d "id=dee-phone&hash=4817&date=$today&rank=9" "$url/quelmira/ShowDailyRun.php")" = 404 ]

# Forged runs: 422, and the list does not change.
good=$(run today 16)
frames=$(printf '%s' "$good" | sed 's/.*frames=//')
# Claimed 6 frames before the game's goal test: the last block still glides.
check "frames too few: 422" [ "$(submit forger F "${good%frames=*}frames=$((frames - 6))")" = 422 ]
check "yesterday's board sent for today: 422" [ "$(submit forger F "$(run yesterday 16)")" = 422 ]
check "a slide that is not possible: 422" [ "$(submit forger F "run=1L1L1L1L1L1L1L1L&frames=500")" = 422 ]
list=$(curl -sS --cacert "$ca" -d "id=forger&hash=4817&date=$today" "$url/quelmira/ShowDaily.php")
check "the forged runs are listed nowhere" [ "$(printf '%s' "$list" | grep -o ',,,' | wc -l)" = 2 ]

# Eve plays offline; her play waits in daily.ini and reaches the service
# when the game next opens the menu with the service answering.
mkdir -p "$tmp/eve"
printf '[SAVE]\n1=3\n2=100\n3=Eve\n' > "$tmp/eve/save.ini"
{ printf 'step 70\ndown 540 90\nup\nstep 2\nstep 1\n'; plan today 30; printf '\nstep 40\nsync\nstep 2\nsync\nstep 2\n'; } |
  timeout 60 "$SIM" --data "$tmp/eve" --seed 3 --udid eve-phone --date "$today" --service "https://localhost:1" --ca-file "$ca" >/dev/null
check "Eve's play is queued" grep -q '^queued="1"' "$tmp/eve/daily.ini"
printf 'step 70\nsync\nstep 2\n' |
  timeout 60 "$SIM" --data "$tmp/eve" --seed 3 --udid eve-phone --date "$today" --service "$url" --ca-file "$ca" >/dev/null
check "Eve's play is sent" grep -q '^queued="0"' "$tmp/eve/daily.ini"
list=$(curl -sS --cacert "$ca" -d "id=eve-phone&hash=4817&date=$today" "$url/quelmira/ShowDaily.php")
check "Eve ranked between Dee and Bob" sh -c 'printf "%s" "$1" | grep -q "^1___Dee___.*,,,2___Eve___.*,,,3___Bob___.*,,,you___2___"' sh "$list"

[ "$failures" -eq 0 ]
