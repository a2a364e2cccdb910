#!/bin/sh
# The leaderboard service end to end: scripts/leaderboard starts it over HTTPS
# with SQLite, curl speaks to it as the game does, the moderation commands
# work on its database; then two instances on one database of a throw-away
# PostgreSQL server on loopback answer alike (the PostgreSQL cases of the
# service's tests run in CTest, on a server of their own). Bounded in time;
# cleans up what it starts.
set -eu
cd "$(dirname "$0")/../.."

export ZV_LEADERBOARD_BIN=${ZV_LEADERBOARD_BIN:-build/default/server/zorvanta-leaderboard}
BIN=$ZV_LEADERBOARD_BIN
[ -x "$BIN" ] || { echo "50-leaderboard: $BIN is missing (build first)" >&2; exit 1; }

tmp=$(mktemp -d /tmp/zv-leaderboard-test.XXXXXX)
chmod 755 "$tmp"
export XDG_DATA_HOME="$tmp/xdg"
DATA="$XDG_DATA_HOME/zorvanta-leaderboard"
pids=""
cleanup() {
  scripts/leaderboard --stop >/dev/null 2>&1 || true
  for p in $pids; do kill -TERM "$p" 2>/dev/null || true; done
  for p in $pids; do wait "$p" 2>/dev/null || true; done
  [ -d "$tmp/pg" ] && server/tools/temp-postgres.sh stop "$tmp/pg" || true
  rm -rf "$tmp"
}
trap cleanup EXIT INT TERM

failures=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then
    echo "ok   - $1"
  else
    echo "FAIL - $1: expected [$2], got [$3]"
    failures=$((failures + 1))
  fi
}


# post PORT PATH BODY: prints "STATUS BODY" as the game would see them.
post() {
  curl -s --max-time 30 --cacert "$DATA/ca.pem" -o "$tmp/body" -w '%{http_code}' \
    -H 'Content-Type: application/x-www-form-urlencoded' --data-raw "$3" "https://localhost:$1$2" >"$tmp/code" || true
  printf '%s %s' "$(cat "$tmp/code")" "$(cat "$tmp/body" 2>/dev/null)"
}
# The same with each record's entry id taken out (ids are the service's own).
post_noid() { post "$@" | sed -E 's/(^200 |,,,)[0-9]+___/\1/g'; }
ADD=/quelmira/addHiscore.php
SHOW=/quelmira/ShowHiscore.php

# --- SQLite over HTTPS, started the way a player starts it ---------------------
PORT=$(scripts/test.d/free-port)
export ZV_LEADERBOARD_LISTEN=127.0.0.1:$PORT
scripts/leaderboard --background --submit-limit 0 --list-limit 0 >"$tmp/start.out"
first_pid=$(cat "$DATA/leaderboard.pid")
scripts/leaderboard --background >"$tmp/start2.out"
check "a second --background leaves the running one" "$first_pid" "$(cat "$DATA/leaderboard.pid")"
check "start-up names the CA file for the game" "1" "$(grep -c "ca_file = $DATA/ca.pem" "$tmp/start.out")"

check "healthz" "200" "$(curl -s --max-time 30 --cacert "$DATA/ca.pem" -o /dev/null -w '%{http_code}' https://localhost:$PORT/healthz)"
check "the certificate holds for 127.0.0.1 too" "200" \
  "$(curl -s --max-time 30 --cacert "$DATA/ca.pem" -o /dev/null -w '%{http_code}' https://127.0.0.1:$PORT/healthz)"
check "no plain HTTP on the HTTPS port" "000" \
  "$(curl -s --max-time 30 -o /dev/null -w '%{http_code}' http://127.0.0.1:$PORT/healthz || true)"

check "empty leaderboard: empty body" "200 " "$(post $PORT $SHOW 'id=dev-1&hash=4817')"
check "submit" "200 ok" "$(post $PORT $ADD 'id=dev-1&value=305&name=Ann%20Lee&hash=4817')"
check "one entry arrives in list form" "200 1___Ann Lee___305,,," "$(post $PORT $SHOW 'id=dev-1&hash=4817')"
post $PORT $ADD 'id=dev-1&value=400&name=Slower&hash=4817' >/dev/null
post $PORT $ADD 'id=dev-2&value=412&name=Bob&hash=4817' >/dev/null
post $PORT $ADD 'id=_123&value=200&name=C%C3%A9line&hash=4817' >/dev/null
post $PORT $ADD 'id=_123&value=200&name=C%C3%A9line&hash=4817' >/dev/null
post $PORT $ADD 'id=dev-3&value=500&name=A%0Ab___c%2C%2C%2Cd_&hash=4817' >/dev/null
check "best per device, standalone ids apart, names cleaned" \
  "200 Céline___200,,,Céline___200,,,Ann Lee___305,,,Bob___412,,,Ab__c,,d___500,,," \
  "$(post_noid $PORT $SHOW 'id=dev-1&hash=4817')"
check "wrong client value" "403" "$(post $PORT $ADD 'id=x&value=1&name=X&hash=1111' | cut -d' ' -f1)"
check "missing field" "400" "$(post $PORT $ADD 'id=x&value=1&hash=4817' | cut -d' ' -f1)"
check "time out of range" "400" "$(post $PORT $ADD 'id=x&value=2147483648&name=X&hash=4817' | cut -d' ' -f1)"
check "bad percent-encoding" "400" "$(post $PORT $ADD 'id=x&value=1&name=%G0&hash=4817' | cut -d' ' -f1)"
check "body over 4 KiB" "413" "$(post $PORT $ADD "id=x&value=1&hash=4817&name=$(head -c 4200 /dev/zero | tr '\0' n)" | cut -d' ' -f1)"
check "chunked body refused unread" "411" "$(head -c 5000 /dev/zero | tr '\0' n | curl -s --max-time 30 --cacert "$DATA/ca.pem" \
  -o /dev/null -w '%{http_code}' -H 'Transfer-Encoding: chunked' --data-binary @- https://localhost:$PORT$ADD)"
check "wrong path" "404" "$(post $PORT /quelmira/other.php 'id=x&hash=4817' | cut -d' ' -f1)"
check "wrong method" "405" \
  "$(curl -s --max-time 30 --cacert "$DATA/ca.pem" -o /dev/null -w '%{http_code}' https://localhost:$PORT$SHOW)"

DB="sqlite:$DATA/leaderboard.db"
check "moderation list" "5" "$("$BIN" list --db "$DB" | tail -n +2 | wc -l | tr -d ' ')"
bob=$("$BIN" list --db "$DB" | awk -F '\t' '$5 == "Bob" { print $2 }')
"$BIN" remove "$bob" --db "$DB" >/dev/null
check "moderation remove reaches the list reply" "200 Céline___200,,,Céline___200,,,Ann Lee___305,,,Ab__c,,d___500,,," \
  "$(post_noid $PORT $SHOW 'id=dev-1&hash=4817')"
check "removing a missing entry fails" "1" "$("$BIN" remove "$bob" --db "$DB" >/dev/null 2>&1 || echo 1)"

# TLS 1.2 and 1.3 only, forward-secret AEAD suites only; SIGHUP reloads the
# certificate and key while the service keeps serving.
https_code() { curl -s --max-time 30 --cacert "$DATA/ca.pem" -o /dev/null -w '%{http_code}' "$@" https://localhost:$PORT/healthz || true; }
check "TLS 1.3" "200" "$(https_code --tlsv1.3)"
check "TLS 1.2 with an AEAD suite" "200" "$(https_code --tls-max 1.2 --ciphers ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256)"
check "TLS 1.1 refused" "000" "$(https_code --tlsv1.0 --tls-max 1.1 --ciphers 'DEFAULT@SECLEVEL=0')"
check "TLS 1.2 CBC-SHA1 suites refused" "000" "$(https_code --tls-max 1.2 --ciphers 'ECDHE-ECDSA-AES128-SHA:ECDHE-RSA-AES128-SHA:AES128-SHA@SECLEVEL=0')"
LOG="$DATA/leaderboard.log"
kill -HUP "$(cat "$DATA/leaderboard.pid")"
# The reload is done once it is logged.
i=0
until grep -q "^reloaded the certificate $DATA/cert.pem" "$LOG" || [ $i -ge 300 ]; do i=$((i + 1)); sleep 0.1; done
check "SIGHUP reloads and keeps serving" "200" "$(https_code)"

scripts/leaderboard --stop >/dev/null
check "stopped cleanly" "stopped" "$(tail -n 1 "$LOG")"
check "the reload is logged" "1" "$(grep -c "^reloaded the certificate $DATA/cert.pem" "$LOG")"
check "one log line per request" "1" "$(grep -c "^POST $ADD 403 " "$LOG")"
check "the log holds no client value, name or body" "0" "$(grep -c -e 4817 -e Ann -e 'name=' "$LOG" || true)"

# --- PostgreSQL ------------------------------------------------------------
[ -x /usr/lib/postgresql/15/bin/initdb ] || scripts/install-deps
PG_URL=$(server/tools/temp-postgres.sh start "$tmp/pg")
echo "PostgreSQL on $PG_URL"

# Two instances behind one database answer with the same list; each on a
# free port of its own, which it names in its log once it listens.
for n in 1 2; do
  "$BIN" serve --listen 127.0.0.1:0 --db "$PG_URL" --cert "$DATA/cert.pem" --key "$DATA/key.pem" \
    --submit-limit 0 --list-limit 0 2>"$tmp/pg-instance-$n.log" &
  pids="$pids $!"
done
listening_port() { sed -n 's/^listening on https:.*:\([0-9]*\)$/\1/p' "$tmp/pg-instance-$1.log"; }
for n in 1 2; do
  i=0
  until [ -n "$(listening_port $n)" ] || [ $i -ge 300 ]; do i=$((i + 1)); sleep 0.1; done
done
P1=$(listening_port 1)
P2=$(listening_port 2)
post $P1 $ADD 'id=pg-1&value=90&name=One&hash=4817' >/dev/null
post $P2 $ADD 'id=pg-2&value=80&name=Two&hash=4817' >/dev/null
post $P2 $ADD 'id=pg-1&value=70&name=One%20faster&hash=4817' >/dev/null
post $P1 $ADD 'id=pg-2&value=85&name=Two%20slower&hash=4817' >/dev/null
list1=$(post $P1 $SHOW 'id=a&hash=4817')
list2=$(post $P2 $SHOW 'id=b&hash=4817')
check "two instances on one database give the same list" "$list1" "$list2"
check "and it is the right one" "200 One faster___70,,,Two___80,,," "$(post_noid $P1 $SHOW 'id=a&hash=4817')"

[ "$failures" -eq 0 ] || { echo "50-leaderboard: $failures failed"; exit 1; }
echo "50-leaderboard: all passed"
