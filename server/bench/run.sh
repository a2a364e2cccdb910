#!/bin/sh
# Benchmark of the leaderboard service on loopback with wrk, service and wrk
# pinned to cores of their own (taskset): requests per second and p50/p99 of
# list and submit at 1 and 64 connections, plain HTTP and HTTPS, for SQLite and
# PostgreSQL, with default settings (rate limits off); then, on SQLite, an
# active client's p99 and the service's memory while 10,000 idle keep-alive
# connections or 2,000 slow-header / slow-body attackers are open. Not part of
# the tests. Prints Markdown tables (the ones in server/README.md).
#   server/bench/run.sh     DURATION=5s SERVER_CPUS=2,3 WRK_CPUS=4,5 FLOOD_CPUS=6
#                           PARTS="throughput held" (either alone runs only that table)
set -eu
cd "$(dirname "$0")/../.."

BIN=${ZV_LEADERBOARD_BIN:-build/default/server/zorvanta-leaderboard}
DURATION=${DURATION:-5s}
PARTS=${PARTS:-throughput held}
SERVER_CPUS=${SERVER_CPUS:-2,3}
WRK_CPUS=${WRK_CPUS:-4,5}
FLOOD_CPUS=${FLOOD_CPUS:-6}
[ -x "$BIN" ] || { echo "bench: $BIN is missing; run 'make build' first" >&2; exit 1; }
if ! command -v wrk >/dev/null; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get install -y -qq --no-install-recommends wrk >/dev/null
fi
ulimit -n "$(ulimit -Hn)"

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
scheme=https

start() {  # start DB_URL http|https
  scheme=$2
  tls="--cert $DATA/cert.pem --key $DATA/key.pem"
  [ "$2" = http ] && tls="--plain-http"
  # shellcheck disable=SC2086
  taskset -c "$SERVER_CPUS" "$BIN" serve --listen 127.0.0.1:$port --db "$1" $tls \
    --submit-limit 0 --list-limit 0 2>>"$tmp/service.log" &
  pid=$!
  i=0
  until curl -skf --max-time 2 -o /dev/null "$scheme://127.0.0.1:$port/healthz"; do
    i=$((i + 1)); [ $i -lt 100 ] || { echo "bench: service did not start" >&2; exit 1; }; sleep 0.1
  done
}
stop() { kill -TERM "$pid"; wait "$pid" || true; pid=""; }

# wrk_run KIND CONNECTIONS LABEL: leaves wrk's report in $tmp/wrk.out
wrk_run() {
  threads=$2; [ "$threads" -gt 2 ] && threads=2
  taskset -c "$WRK_CPUS" wrk -t "$threads" -c "$2" -d "$DURATION" --timeout 10s --latency -s "server/bench/$1.lua" \
    "$scheme://127.0.0.1:$port" -- "$3" >"$tmp/wrk.out" 2>&1 || true
}
figures() {  # requests/s | p50 | p99 | errors, from $tmp/wrk.out
  rps=$(awk '/^Requests\/sec:/ { printf "%d", $2 }' "$tmp/wrk.out")
  p50=$(awk '$1 == "50%" { print $2 }' "$tmp/wrk.out")
  p99=$(awk '$1 == "99%" { print $2 }' "$tmp/wrk.out")
  bad=$(awk '/Non-2xx/ { printf "non-2xx %s ", $NF } /Socket errors/ { sub(/^ *Socket errors: */, ""); printf "%s", $0 }' "$tmp/wrk.out")
  printf '%s | %s | %s | %s' "${rps:-0}" "${p50:--}" "${p99:--}" "${bad:--}"
}
rss_mb() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status"; }

run_backend() {  # run_backend NAME DB_URL
  for transport in http https; do
    start "$2" "$transport"
    for kind in list submit; do
      for c in 1 64; do
        wrk_run "$kind" "$c" "$1-$transport-$c"
        echo "| $1 | $transport | $kind | $c | $(figures) |"
      done
    done
    stop
  done
}
case " $PARTS " in *" throughput "*)
  echo "| backend | transport | request | connections | requests/s | p50 | p99 | errors |"
  echo "|---|---|---|---|---|---|---|---|"
  run_backend sqlite "sqlite:$tmp/bench.db"
  # fsync on, as a real deployment runs it.
  PG_URL=$(ZV_PG_FSYNC=on server/tools/temp-postgres.sh start "$tmp/pg")
  run_backend postgresql "$PG_URL"
  echo
esac

# An active client (list, 16 connections) beside many held connections.
flood_case() {  # flood_case TRANSPORT MODE COUNT
  start "sqlite:$tmp/bench.db" "$1"
  tls_flag=""; [ "$1" = https ] && tls_flag=--tls
  taskset -c "$FLOOD_CPUS" python3 server/bench/flood.py 127.0.0.1 "$port" "$2" "$3" 30 $tls_flag >"$tmp/flood.out" 2>&1 &
  flood=$!
  i=0
  until grep -q "connections open" "$tmp/flood.out" || [ $i -ge 300 ]; do i=$((i + 1)); sleep 0.1; done
  opened=$(awk '/connections open/ { print $2 }' "$tmp/flood.out")
  wrk_run list 16 flood
  mem=$(rss_mb)
  echo "| ${opened:-0} $2 ($1) | $(figures) | ${mem} MB |"
  kill "$flood" 2>/dev/null || true
  wait "$flood" 2>/dev/null || true
  stop
}
case " $PARTS " in *" held "*)
  echo "| held connections (SQLite) | active requests/s | active p50 | active p99 | errors | service memory |"
  echo "|---|---|---|---|---|---|"
  flood_case http idle 10000
  flood_case https idle 10000
  flood_case http slow-header 2000
  flood_case http slow-body 2000
  flood_case https slow-header 2000
  echo
esac
echo "service on cores $SERVER_CPUS, wrk on $WRK_CPUS; $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'); $DURATION per run"
