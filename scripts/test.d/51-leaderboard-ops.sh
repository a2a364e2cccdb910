#!/bin/sh
# The operator's commands beside a serving instance, as an operator runs
# them: the moderation commands (the same code as the admin API) reach the
# running service's list and refusals; the admin API with its tokens read
# again on SIGHUP; /metrics; the JSON log, every line of it. SQLite, plain
# HTTP on loopback. Bounded in time; cleans up what it starts.
set -eu
cd "$(dirname "$0")/../.."
BIN=${ZV_LEADERBOARD_BIN:-build/default/server/zorvanta-leaderboard}
[ -x "$BIN" ] || { echo "51-leaderboard-ops: $BIN is missing (build first)" >&2; exit 1; }

tmp=$(mktemp -d /tmp/zv-leaderboard-ops.XXXXXX)
pid=""
trap '[ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"' EXIT INT TERM
failures=0
check() {
  if [ "$2" = "$3" ]; then echo "ok   - $1"; else echo "FAIL - $1: expected [$2], got [$3]"; failures=$((failures + 1)); fi
}
DB=sqlite:$tmp/leaderboard.db
TOKEN=first-token-0123456789
printf 'ops %s\n' "$TOKEN" >"$tmp/tokens"
chmod 600 "$tmp/tokens"
"$BIN" serve --plain-http --listen 127.0.0.1:0 --db "$DB" --admin-listen 127.0.0.1:0 --admin-token-file "$tmp/tokens" \
  --log-format json --submit-limit 0 --list-limit 0 2>"$tmp/service.log" &
pid=$!
for i in $(seq 200); do grep -q '"admin listener on' "$tmp/service.log" && break; sleep 0.05; done
PORT=$(sed -n 's/.*"listening on http:\/\/127.0.0.1:\([0-9]*\)".*/\1/p' "$tmp/service.log")
ADMIN=$(sed -n 's/.*"admin listener on 127.0.0.1:\([0-9]*\)".*/\1/p' "$tmp/service.log")
[ -n "$PORT" ] && [ -n "$ADMIN" ] || { cat "$tmp/service.log"; exit 1; }

post() { curl -s --max-time 5 -w ' %{http_code}' --data-raw "$2" "http://127.0.0.1:$PORT$1" | tr -d '\n'; }
list() { post /quelmira/ShowHiscore.php 'id=x&hash=4817' | sed -E 's/(^|,,,)[0-9]+___/\1/g'; }
until_is() {  # until_is EXPECTED COMMAND...: the command's output once it is EXPECTED (or after 10 s)
  want=$1; shift
  for i in $(seq 200); do got=$("$@"); [ "$got" = "$want" ] && break; sleep 0.05; done
  echo "$got"
}
admin() {  # admin METHOD PATH TOKEN [BODY]
  curl -s --max-time 5 -o /dev/null -w '%{http_code}' -X "$1" -H "Authorization: Bearer $3" ${4:+--data-raw "$4"} \
    "http://127.0.0.1:$ADMIN$2"
}

post /quelmira/addHiscore.php 'id=a&value=100&name=Ann&hash=4817' >/dev/null
post /quelmira/addHiscore.php 'id=b&value=200&name=Robot&hash=4817' >/dev/null
check "two entries listed" "Ann___100,,,Robot___200,,, 200" "$(list)"

robot=$("$BIN" list --db "$DB" | awk -F '\t' '$5 == "Robot" { print $2 }')
check "the command line hides an entry" "hid entry $robot" "$("$BIN" hide "$robot" --db "$DB" 2>"$tmp/cli.err")"
check "and says who did it" "moderation: hid entry $robot by command-line:$(id -un)" "$(cat "$tmp/cli.err")"
check "the running service's list leaves it out" "Ann___100,,, 200" "$(until_is "Ann___100,,, 200" list)"
check "list marks it hidden" "hidden" "$("$BIN" list --db "$DB" | awk -F '\t' '$5 == "Robot" { print $1 }')"
check "hiding it again fails" "1" "$("$BIN" hide "$robot" --db "$DB" >/dev/null 2>&1 || echo 1)"
"$BIN" unhide "$robot" --db "$DB" 2>/dev/null >/dev/null
check "unhide brings it back" "Ann___100,,,Robot___200,,, 200" "$(until_is "Ann___100,,,Robot___200,,, 200" list)"

check "the command line bans a pattern" "ban 1" "$("$BIN" ban '*bot*' --db "$DB" 2>/dev/null)"
check "the running service refuses the name from then on" "name refused 403" \
  "$(until_is "name refused 403" post /quelmira/addHiscore.php 'id=c&value=50&name=RoboTina&hash=4817')"
check "bans lists it" "*bot*" "$("$BIN" bans --db "$DB" | awk -F '\t' 'NR == 2 { print $4 }')"
"$BIN" unban 1 --db "$DB" 2>/dev/null >/dev/null
check "unban lifts it" "ok 200" "$(until_is "ok 200" post /quelmira/addHiscore.php 'id=c&value=50&name=RoboTina&hash=4817')"

check "the admin API takes the token" 200 "$(admin GET /admin/bans "$TOKEN")"
printf 'ops second-token-0123456789\n' >"$tmp/tokens"
kill -HUP "$pid"
check "SIGHUP reads the tokens again: the old one is refused" 401 "$(until_is 401 admin GET /admin/bans "$TOKEN")"
check "and the new one taken" 200 "$(admin GET /admin/bans second-token-0123456789)"
chmod 644 "$tmp/tokens"
kill -HUP "$pid"
for i in $(seq 200); do grep -q 'kept the admin tokens in use' "$tmp/service.log" && break; sleep 0.05; done
check "a token file everyone may read is refused on reload, the tokens in use kept" 200 \
  "$(admin GET /admin/bans second-token-0123456789)"
check "/metrics counts the requests, the refused names too" 2 \
  "$(curl -s "http://127.0.0.1:$ADMIN/metrics" | grep -c -e '^zv_requests_total{endpoint="submit",status="403"} [1-9]' \
    -e '^zv_requests_total{endpoint="list",status="200"} [1-9]')"

kill -TERM "$pid"; wait "$pid" || true; pid=""
check "every line of the JSON log is one JSON object" "ok" "$(python3 -c '
import json, sys
for line in open(sys.argv[1]):
    o = json.loads(line)
    assert isinstance(o, dict) and "time" in o and ("message" in o or "status" in o), line
print("ok")' "$tmp/service.log" 2>&1 | tail -n 1)"
check "the last says it stopped" '"stopped"' "$(tail -n 1 "$tmp/service.log" | sed 's/.*"message":\("[^"]*"\).*/\1/')"
check "no token in the log" 0 "$(grep -c -e token-0123 "$tmp/service.log" || true)"

[ "$failures" -eq 0 ] || { echo "51-leaderboard-ops: $failures failed"; exit 1; }
echo "51-leaderboard-ops: all passed"
