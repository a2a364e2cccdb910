#!/bin/sh
# The suite where a player's or an operator's machine differs from ours: the
# CTest suite again as a user other than root, under the Turkish locale (the
# dotted and dotless i, the decimal comma) and in a time zone whose date is not
# UTC's at this hour; and the game (the headless driver and the desktop window)
# and the service give the same output, files, requests and replies in time
# zones far from UTC, under the C locale and under two whose letters and
# numbers differ (Turkish; German: the decimal comma), as under C and UTC.
# Needs build/default and the locales that scripts/install-deps makes.
# Root runs it all as "nobody", who owns nothing of the build tree.
set -eu
cd "$(dirname "$0")/../.."
src=$(pwd)
BUILD=${ZV_BUILD:-build/default}
case "$BUILD" in /*) ;; *) BUILD=$src/$BUILD ;; esac
SIM=$BUILD/backends/headless/zorvanta-sim
GAME=$BUILD/backends/sdl/zorvanta
SERVICE=$BUILD/server/zorvanta-leaderboard
for bin in "$SIM" "$SERVICE"; do
  [ -x "$bin" ] || { echo "20-environments: $bin is missing (build first)" >&2; exit 1; }
done
for l in tr_TR de_DE; do
  locale -a | grep -qix "$l.utf8" ||
    { echo "20-environments: no locale $l.UTF-8 (scripts/install-deps makes it)" >&2; exit 1; }
done

tmp=$(mktemp -d /tmp/zv-environments.XXXXXX)
chmod 755 "$tmp"
trap "rm -rf \"$tmp\"" EXIT INT TERM
failures=0
ok() { echo "ok   - $1"; }
fail() { echo "FAIL - $1"; failures=$((failures + 1)); }

if [ "$(id -u)" -eq 0 ]; then
  user=nobody
  as_user() { setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups "$@"; }
else
  user=$(id -un)
  as_user() { "$@"; }
fi
# A folder of the user's own.
user_dir() {
  mkdir -p "$1"
  if [ "$(id -u)" -eq 0 ]; then chown nobody "$1"; fi
}
# in_env TZ LOCALE CMD...: CMD as the user, in that zone and locale, with a
# home of its own and no XDG folders of ours.
in_env() {
  zone=$1 loc=$2
  shift 2
  home=$(mktemp -d "$tmp/home.XXXXXX")
  chmod 755 "$home"
  user_dir "$home"
  as_user env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u LANGUAGE -u ZV_TEST_PG_URL \
    HOME="$home" TZ="$zone" LANG="$loc" LC_ALL="$loc" "$@"
}

# The day of the whole run, taken once (a run across midnight UTC keeps it).
today=$(date -u +%F)

# behaviour OUT: what the programs give, into the folder OUT (the user's).
cat >"$tmp/behaviour.sh" <<'EOF'
set -eu
out=$1 src=$2 sim=$3 game=$4 service=$5 today=$6
cd "$out"
# Every file of a data folder, by name.
files() { for f in $(cd "$1" && find . -type f | LC_ALL=C sort); do echo "== $f"; cat "$1/$f"; echo; done; }
# The game: each golden script on the headless driver, its output and the files it leaves.
for script in "$src"/tests/golden/*.txt; do
  name=$(basename "$script" .txt)
  mkdir "data-$name"
  rc=0
  "$sim" --seed 1 --udid golden --assets "$src/assets" --data "data-$name" --script "$script" >"game-$name.txt" 2>&1 || rc=$?
  echo "exit $rc" >>"game-$name.txt"
  files "data-$name" >>"game-$name.txt"
  rm -rf "data-$name"
done
# The desktop window plays level 1 a while (sounds' playing flags follow real audio time).
if [ -x "$game" ] && command -v xvfb-run >/dev/null; then
  printf 'step 70\nstate\ngoto room1\nstep 30\ndown 450 250\nstep 1\nup\nstep 40\nstate\n' >desktop-script
  mkdir data-desktop
  SDL_AUDIODRIVER=dummy timeout 120 xvfb-run -a -s "-screen 0 1024x1400x24" "$game" --seed 3 --data data-desktop \
    --window 650x1200 --script desktop-script 2>/dev/null |
    python3 -c 'import json, sys
for l in sys.stdin:
    s = json.loads(l) if l.startswith("{") else None
    if s: s["sounds"].pop("playing", None)
    print(json.dumps(s, sort_keys=True) if s else l.rstrip())' >desktop.txt
  files data-desktop >>desktop.txt
  rm -rf data-desktop desktop-script
fi
# The service: requests with names in several scripts and numbers in several
# forms, the replies, the moderation list and the puzzles of the day.
"$service" serve --listen 127.0.0.1:0 --plain-http --db "sqlite:$out/lb.db" --submit-limit 0 --list-limit 0 2>service.log &
pid=$!
i=0
until grep -q '^listening on' service.log || [ $i -ge 300 ]; do i=$((i + 1)); sleep 0.1; done
port=$(sed -n 's/^listening on http:.*:\([0-9]*\)$/\1/p' service.log)
post() { curl -s --max-time 30 -o body -w '%{http_code}' --data-raw "$2" "http://127.0.0.1:$port$1" >code || true
  echo "$1 $2 -> $(cat code) $(cat body)"; }
{
  post /quelmira/addHiscore.php 'id=i1&value=305&name=%C4%B0smail%20%C4%B1%C4%9F%20I%20i&hash=4817'
  post /quelmira/addHiscore.php 'id=d1&value=412&name=J%C3%BCrgen%20Gr%C3%B6%C3%9Fe%201%2C5&hash=4817'
  post /quelmira/addHiscore.php 'id=_7&value=1%2C5&name=Comma&hash=4817'
  post /quelmira/addHiscore.php 'id=_8&value=1.5&name=Point&hash=4817'
  post /quelmira/addHiscore.php 'id=ID&value=200&name=%C4%B0D&hash=4817'
  post /quelmira/ShowHiscore.php 'id=i1&hash=4817'
  post /quelmira/addDaily.php "id=f&name=F&hash=4817&date=$today&run=1L&frames=5"
  post /quelmira/ShowDaily.php "id=f&hash=4817&date=$today"
} | sed -E 's/(-> 200 |,,,)[0-9]+___/\1/g' >service.txt
kill -TERM "$pid"
wait "$pid" || true
"$service" list --db "sqlite:$out/lb.db" | cut -f1,3- >>service.txt
"$service" daily 2026-12-01 3 >>service.txt
rm -f lb.db* service.log body code
EOF

# The reference: C and UTC.
user_dir "$tmp/ref"
in_env UTC C sh "$tmp/behaviour.sh" "$tmp/ref" "$src" "$SIM" "$GAME" "$SERVICE" "$today"

# The CTest suite once, from a folder of the user's own (the build tree is read
# only). Of the zones below, Kiritimati (UTC+14) is a day ahead of UTC from 10:00
# UTC on and Pago Pago (UTC-11) a day behind until 11:00, so the one taken here
# always has a date of its own.
if [ "$(date -u +%H)" -ge 10 ]; then suite_zone=Pacific/Kiritimati; else suite_zone=Pacific/Pago_Pago; fi
suite_locale=tr_TR.UTF-8
what="as $user, TZ=$suite_zone, LANG=$suite_locale"
user_dir "$tmp/ctest"
echo "subdirs(\"$BUILD\")" >"$tmp/ctest/CTestTestfile.cmake"
if in_env "$suite_zone" "$suite_locale" ctest --test-dir "$tmp/ctest" -j "$(nproc)" --output-on-failure \
    >"$tmp/ctest.log" 2>&1; then
  ok "the CTest suite $what ($(sed -n 's/.*tests passed, //p' "$tmp/ctest.log"))"
else
  sed -n '/The following tests FAILED/,$p' "$tmp/ctest.log"
  fail "the CTest suite $what"
fi

# name:zone:locale
for setting in C:Pacific/Kiritimati:C tr:Pacific/Pago_Pago:tr_TR.UTF-8 de:Asia/Kathmandu:de_DE.UTF-8; do
  name=${setting%%:*}
  rest=${setting#*:}
  zone=${rest%%:*}
  loc=${rest#*:}
  what="as $user, TZ=$zone, LANG=$loc"

  user_dir "$tmp/out-$name"
  in_env "$zone" "$loc" sh "$tmp/behaviour.sh" "$tmp/out-$name" "$src" "$SIM" "$GAME" "$SERVICE" "$today"
  if diff -r "$tmp/ref" "$tmp/out-$name" >"$tmp/diff-$name" 2>&1; then
    ok "the game and the service give the same output, files and replies $what"
  else
    head -n 40 "$tmp/diff-$name"
    fail "the game and the service give the same output, files and replies $what"
  fi
done

[ "$failures" -eq 0 ]
