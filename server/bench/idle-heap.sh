#!/bin/sh
# Where the memory of idle connections goes: runs the service under heaptrack
# while flood.py holds COUNT idle keep-alive connections (HTTPS unless
# TRANSPORT=http), then prints the heap at its peak, per connection, and the
# biggest consumers at the peak (the breakdown in server/README.md). Not part
# of the tests.
#   server/bench/idle-heap.sh     COUNT=3000 TRANSPORT=https
set -eu
cd "$(dirname "$0")/../.."

BIN=${ZV_LEADERBOARD_BIN:-build/default/server/zorvanta-leaderboard}
COUNT=${COUNT:-3000}
TRANSPORT=${TRANSPORT:-https}
[ -x "$BIN" ] || { echo "idle-heap: $BIN is missing; run 'make build' first" >&2; exit 1; }
if ! command -v heaptrack >/dev/null; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get install -y -qq --no-install-recommends heaptrack >/dev/null
fi
ulimit -n "$(ulimit -Hn)"

tmp=$(mktemp -d /tmp/zv-idle-heap.XXXXXX)
pid=""
cleanup() {
  [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT INT TERM

( cd "$tmp" && umask 077 &&
  openssl req -x509 -new -nodes -newkey ec -pkeyopt ec_paramgen_curve:P-256 -days 30 -subj /CN=localhost \
    -keyout key.pem -out cert.pem 2>/dev/null )
port=$(( 20000 + $(od -An -N2 -tu2 /dev/urandom | tr -d ' ') % 20000 ))
tls="--cert $tmp/cert.pem --key $tmp/key.pem"; tls_flag=--tls
[ "$TRANSPORT" = http ] && tls="--plain-http" && tls_flag=""

# shellcheck disable=SC2086
heaptrack -o "$tmp/heap" "$BIN" serve --listen "127.0.0.1:$port" --db "sqlite:$tmp/bench.db" $tls \
  --submit-limit 0 --list-limit 0 >"$tmp/heaptrack.log" 2>&1 &
tracker=$!
i=0
until curl -skf --max-time 2 -o /dev/null "$TRANSPORT://127.0.0.1:$port/healthz"; do
  i=$((i + 1)); [ $i -lt 300 ] || { echo "idle-heap: service did not start" >&2; exit 1; }; sleep 0.1
done
# heaptrack runs the service as a child of its own: stop the service itself.
pid=$(pgrep -n -f "$BIN serve --listen 127.0.0.1:$port")

python3 server/bench/flood.py 127.0.0.1 "$port" idle "$COUNT" 3 $tls_flag >"$tmp/flood.out" 2>&1
opened=$(awk '/connections open/ { print $2 }' "$tmp/flood.out")
kill -TERM "$pid"
wait "$tracker" || true
pid=""

heaptrack_print -f "$tmp"/heap.*zst --print-peaks 1 --print-allocators 0 --print-temporary 0 --print-leaks 0 \
  -n 40 -s 12 >"$tmp/peaks.txt" 2>/dev/null
peak=$(awk '/^peak heap memory consumption:/ { print $NF }' "$tmp/peaks.txt")
echo "$opened idle ($TRANSPORT): peak heap $peak"
# Each consumer named by its first frame with a name (libssl has no symbols).
awk -v n="${opened:-1}" '
  function bytes(s, m) { m = 1; if (s ~ /K$/) m = 1024; if (s ~ /M$/) m = 1048576; if (s ~ /G$/) m = 1073741824
                         sub(/[KMGB]$/, "", s); return s * m }
  / consumed over / && !/peak memory/ { size = $1; calls = $4; want = 1; next }
  want && /^    [^ ]/ && $1 !~ /^(0x|at$|in$)/ {
    sub(/^ +/, ""); printf "%8.0f B/connection %7s calls  %.90s\n", bytes(size) / n, calls, $0; want = 0 }
' "$tmp/peaks.txt" | sort -rn | head -15
