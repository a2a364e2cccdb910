#!/bin/sh
# Benchmark of the leaderboard service on loopback with wrk: requests per
# second and p50/p99 latency of submit and list at 1, 16 and 64 connections,
# over HTTPS, for SQLite and PostgreSQL. Not part of the tests. Prints a
# Markdown table (the one in server/README.md).
#   server/bench/run.sh            DURATION=5s by default per run
set -eu
cd "$(dirname "$0")/../.."

BIN=${ZV_LEADERBOARD_BIN:-build/default/server/zorvanta-leaderboard}
DURATION=${DURATION:-5s}
[ -x "$BIN" ] || { echo "bench: $BIN is missing; run 'make build' first" >&2; exit 1; }
if ! command -v wrk >/dev/null; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get install -y -qq --no-install-recommends wrk >/dev/null
fi

tmp=$(mktemp -d /tmp/zv-leaderboard-bench.XXXXXX)
chmod 755 "$tmp"
pid=""
cleanup() {
  [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  [ -d "$tmp/pg" ] && server/tools/temp-postgres.sh stop "$tmp/pg" || true
  rm -rf "$tmp"
}
trap cleanup EXIT INT TERM

# A self-signed certificate of the bench's own (wrk does not verify it).
DATA="$tmp/tls"
mkdir -p "$DATA"
( cd "$DATA" && umask 077 &&
  openssl req -x509 -new -nodes -newkey ec -pkeyopt ec_paramgen_curve:P-256 -days 30 -subj /CN=localhost \
    -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" -keyout key.pem -out cert.pem 2>/dev/null )

port=$(( 20000 + $(od -An -N2 -tu2 /dev/urandom | tr -d ' ') % 20000 ))

start() {  # start DB_URL
  "$BIN" serve --listen 127.0.0.1:$port --db "$1" --cert "$DATA/cert.pem" --key "$DATA/key.pem" \
    --submit-limit 0 --list-limit 0 --threads 80 2>>"$tmp/service.log" &
  pid=$!
  i=0
  until curl -skf --max-time 2 -o /dev/null https://127.0.0.1:$port/healthz; do
    i=$((i + 1)); [ $i -lt 100 ] || { echo "bench: service did not start" >&2; exit 1; }; sleep 0.1
  done
}
stop() { kill -TERM "$pid"; wait "$pid" || true; pid=""; }

# measure BACKEND KIND CONNECTIONS
measure() {
  script=server/bench/$2.lua
  threads=$3; [ "$threads" -gt 4 ] && threads=4
  wrk -t "$threads" -c "$3" -d "$DURATION" --latency -s "$script" "https://127.0.0.1:$port" -- "$1-$3" >"$tmp/wrk.out" 2>&1
  rps=$(awk '/^Requests\/sec:/ { printf "%d", $2 }' "$tmp/wrk.out")
  p50=$(awk '$1 == "50%" { print $2 }' "$tmp/wrk.out")
  p99=$(awk '$1 == "99%" { print $2 }' "$tmp/wrk.out")
  bad=$(awk '/Non-2xx/ { print $NF } /Socket errors/ { print "socket errors" }' "$tmp/wrk.out" | tr '\n' ' ')
  printf '| %s | %s | %s | %s | %s | %s |%s\n' "$1" "$2" "$3" "$rps" "$p50" "$p99" "${bad:+ errors: $bad}"
}

echo "| backend | request | connections | requests/s | p50 | p99 |"
echo "|---|---|---|---|---|---|"
run_backend() {  # run_backend NAME DB_URL
  start "$2"
  for c in 1 16 64; do measure "$1" submit $c; done
  for c in 1 16 64; do measure "$1" list $c; done
  stop
}
run_backend sqlite "sqlite:$tmp/bench.db"
# fsync on, as a real deployment runs it.
PG_URL=$(ZV_PG_FSYNC=on server/tools/temp-postgres.sh start "$tmp/pg")
run_backend postgresql "$PG_URL"
echo
echo "$(nproc) cores; $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'); $DURATION per run"
