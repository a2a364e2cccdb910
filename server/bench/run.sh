#!/bin/sh
# Benchmark of the leaderboard service on loopback with wrk, service and wrk
# pinned to cores of their own (taskset): requests per second and p50/p99 of
# submit and then list (so that the list runs over the entries the submits
# made, hundreds of thousands) at 1 and 64 connections, plain HTTP and HTTPS, for SQLite and
# PostgreSQL, with default settings (rate limits off); then, on SQLite, an
# active client's p99 and the service's memory while 10,000 idle keep-alive
# connections or 2,000 slow-header / slow-body attackers are open. Not part of
# the tests. Prints Markdown tables (the ones in server/README.md).
# The part "scale" fills SQLite and PostgreSQL with 1 k, 100 k, 1 M and
# 10 M all-time entries and daily results of today (SIZES) and measures every
# endpoint with one client, and the daily ones and submit at 64 connections,
# at each size, then prints the query plans. Every table is headed by a line
# "### NAME", which server/bench/readme_tables.py puts into the README.
#   server/bench/run.sh     DURATION=5s SERVER_CPUS=2,3 WRK_CPUS=4,5 FLOOD_CPUS=6 PG_CPUS=6,7
#                           ROUNDS=9 PARTS="throughput peer held flood metrics scale" (the parts to run;
#                           peer: the PHP peer; flood: memory after 10,000 TLS connections, beside nginx;
#                           metrics: list throughput with the admin listener's metrics off and on)
#                           SIZES="1000 100000 1000000 10000000" FLOOD_COUNT=10000
set -eu
cd "$(dirname "$0")/../.."

BIN=${ZV_LEADERBOARD_BIN:-build/default/server/zorvanta-leaderboard}
DURATION=${DURATION:-5s}
PARTS=${PARTS:-throughput peer held flood metrics scale}
SIZES=${SIZES:-1000 100000 1000000 10000000}
SOLUTION_BIN=${ZV_DAILY_SOLUTION_BIN:-build/default/server/zv-daily-solution}
SERVER_CPUS=${SERVER_CPUS:-2,3}
WRK_CPUS=${WRK_CPUS:-4,5}
FLOOD_CPUS=${FLOOD_CPUS:-6}
PG_CPUS=${PG_CPUS:-6,7}  # never busy together with FLOOD_CPUS: the flood runs on SQLite
[ -x "$BIN" ] || { echo "bench: $BIN is missing; run 'make build' first" >&2; exit 1; }
# wrk, and for the PHP peer php-fpm, PDO SQLite and nginx: the benchmark's own.
need=""
command -v wrk >/dev/null || need="$need wrk"
case " $PARTS " in *" peer "* | *" flood "*)
  command -v php-fpm8.2 >/dev/null || need="$need php8.2-fpm"
  dpkg-query -W -f='${Status}' php8.2-sqlite3 2>/dev/null | grep -q "ok installed" || need="$need php8.2-sqlite3"
  command -v nginx >/dev/null || need="$need nginx-light" ;;
esac
if [ -n "$need" ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  # shellcheck disable=SC2086
  $SUDO apt-get install -y -qq --no-install-recommends $need >/dev/null
fi
ulimit -n "$(ulimit -Hn)"

tmp=$(mktemp -d /tmp/zv-leaderboard-bench.XXXXXX)
chmod 755 "$tmp"
pid=""
cleanup() {
  [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  [ -d "$tmp/pg" ] && server/tools/temp-postgres.sh stop "$tmp/pg" || true
  [ -d "$tmp/pg-scale" ] && server/tools/temp-postgres.sh stop "$tmp/pg-scale" || true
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

# PostgreSQL on cores of its own (PG_CPUS), fsync on, with its defaults.
# Prints its URL.
pg_start() {  # pg_start DIR
  ZV_PG_FSYNC=on taskset -c "$PG_CPUS" server/tools/temp-postgres.sh start "$1"
}

start() {  # start DB_URL http|https [MORE OPTIONS]
  scheme=$2
  tls="--cert $DATA/cert.pem --key $DATA/key.pem"
  [ "$2" = http ] && tls="--plain-http"
  # shellcheck disable=SC2086
  taskset -c "$SERVER_CPUS" "$BIN" serve --listen 127.0.0.1:$port --db "$1" $tls \
    --submit-limit 0 --list-limit 0 ${3:-} 2>>"$tmp/service.log" &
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
    for kind in submit list; do
      for c in 1 64; do
        wrk_run "$kind" "$c" "$1-$transport-$c"
        echo "| $1 | $transport | $kind | $c | $(figures) |"
      done
    done
    stop
  done
}
# The plain peer the service is compared with: PHP 8.2 + PDO SQLite behind
# nginx and php-fpm as Debian sets them up, on the same cores, plain HTTP.
run_peer() {
  if ! command -v php-fpm8.2 >/dev/null || ! command -v nginx >/dev/null; then
    echo "| php peer | - | - | - | - | - | - | php8.2-fpm, php8.2-sqlite3 and nginx-light not installed |"
    return
  fi
  peer="$tmp/peer"
  port=$((port + 1))  # not the port the service's connections left in TIME_WAIT
  mkdir -p "$peer/php"
  cp server/bench/php-peer/*.php "$peer/php/"
  for f in nginx.conf php-fpm.conf; do
    sed -e "s|@DIR@|$peer|g" -e "s|@PORT@|$port|g" "server/bench/php-peer/$f" >"$peer/$f"
  done
  chmod -R a+rwX "$peer"
  taskset -c "$SERVER_CPUS" php-fpm8.2 -R -y "$peer/php-fpm.conf" -F 2>>"$tmp/service.log" &
  fpm=$!
  taskset -c "$SERVER_CPUS" nginx -c "$peer/nginx.conf" -p "$peer" 2>>"$tmp/service.log" &
  ngx=$!
  i=0
  until curl -sf --max-time 2 -o /dev/null "http://127.0.0.1:$port/setup.php"; do
    i=$((i + 1)); [ $i -lt 100 ] || { echo "bench: the PHP peer did not start" >&2; tail -5 "$tmp/service.log" >&2; break; }; sleep 0.1
  done
  scheme=http
  for kind in submit list; do
    for c in 1 64; do
      wrk_run "$kind" "$c" "peer-$c"
      echo "| php peer (sqlite) | http | $kind | $c | $(figures) |"
    done
  done
  kill "$ngx" "$fpm" 2>/dev/null || true
  wait "$ngx" 2>/dev/null || true
  wait "$fpm" 2>/dev/null || true
}

has_part() { case " $PARTS " in *" $1 "*) return 0 ;; esac; return 1; }
echo "commit $(git rev-parse --short HEAD), $(date -u '+%Y-%m-%d %H:%M') UTC, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "### throughput"
if has_part throughput || has_part peer; then
  echo "| backend | transport | request | connections | requests/s | p50 | p99 | errors |"
  echo "|---|---|---|---|---|---|---|---|"
fi
if has_part throughput; then
  run_backend sqlite "sqlite:$tmp/bench.db"
  # fsync on, as a real deployment runs it.
  PG_URL=$(pg_start "$tmp/pg")
  run_backend postgresql "$PG_URL"
fi
has_part peer && run_peer
echo

# An active client (list, 16 connections) beside many held connections.
flood_case() {  # flood_case TRANSPORT MODE COUNT
  # The flood and the active client come from one address: no per-address cap.
  start "sqlite:$tmp/bench.db" "$1" "--max-connections-per-address 0"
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
if has_part held; then
  echo "### held"
  echo "| held connections (SQLite) | active requests/s | active p50 | active p99 | errors | service memory |"
  echo "|---|---|---|---|---|---|"
  flood_case http idle 10000
  flood_case https idle 10000
  flood_case http slow-header 2000
  flood_case http slow-body 2000
  flood_case https slow-header 2000
  echo
fi
# Memory given back after a flood: the service over HTTPS when idle, while
# FLOOD_COUNT (10,000) TLS connections opened at once are held, and 5 s
# after they all closed; then nginx (flood-nginx/nginx.conf) for the same
# flood, its master and workers added up (as proportional set sizes). The
# service takes any number of connections from the flood's one address.
# Proportional set sizes added up: a page shared by nginx's processes counts once.
pss_of() { for p in "$@"; do cat "/proc/$p/smaps_rollup"; done | awk '/^Pss:/ { s += $2 } END { printf "%.1f", s / 1024 }'; }
rss_of() { for p in "$@"; do cat "/proc/$p/status"; done | awk '/^VmRSS:/ { s += $2 } END { printf "%.1f", s / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
flood_memory() {  # flood_memory NAME PORT PIDS...
  name=$1; fport=$2; shift 2
  sleep 1
  idle=$(pss_of "$@")
  idle_rss=$(rss_of "$@")
  mkfifo "$tmp/flood.in"
  taskset -c "$FLOOD_CPUS" python3 server/bench/tls_flood.py 127.0.0.1 "$fport" "${FLOOD_COUNT:-10000}" 120 \
    <"$tmp/flood.in" >"$tmp/flood.out" 2>&1 &
  flood=$!
  exec 3>"$tmp/flood.in"
  i=0
  until grep -q "connections open" "$tmp/flood.out" || [ $i -ge 1200 ]; do i=$((i + 1)); sleep 0.1; done
  opened=$(awk '/connections open/ { print $1 }' "$tmp/flood.out")
  peak=$(pss_of "$@")
  echo >&3
  exec 3>&-
  wait "$flood" 2>/dev/null || true
  rm -f "$tmp/flood.in"
  sleep 5
  after=$(pss_of "$@")
  after_rss=$(rss_of "$@")
  echo "| $name | ${opened:-0} | $idle MB | $peak MB | $after MB | $(ratio "$after" "$idle") | $idle_rss → $after_rss MB | $(ratio "$after_rss" "$idle_rss") |"
}
if has_part flood; then
  echo "### flood"
  echo "| server (TLS) | connections opened at once | PSS idle | while held | 5 s after they closed | after / idle | RSS idle → after | after / idle |"
  echo "|---|---|---|---|---|---|---|---|"
  start "sqlite:$tmp/bench.db" https "--max-connections-per-address 0"
  flood_memory "leaderboard service" "$port" "$pid"
  stop
  if command -v nginx >/dev/null; then
    ngx_dir="$tmp/flood-nginx"
    mkdir -p "$ngx_dir/www"
    head -c 300 /dev/zero | tr '\0' x >"$ngx_dir/www/index.html"  # about a list reply's size
    nport=$((port + 2))
    # worker_processes auto counts the machine's cores, not the ones it may
    # run on: one worker per service core, as auto gives on a machine of that many.
    workers=$(echo "$SERVER_CPUS" | awk -F, '{ print NF }')
    sed -e "s|@DIR@|$ngx_dir|g" -e "s|@PORT@|$nport|g" -e "s|@TLS@|$DATA|g" -e "s|worker_processes auto|worker_processes $workers|" \
      server/bench/flood-nginx/nginx.conf >"$ngx_dir/nginx.conf"
    taskset -c "$SERVER_CPUS" nginx -c "$ngx_dir/nginx.conf" -p "$ngx_dir" 2>>"$tmp/service.log" &
    ngx=$!
    i=0
    until curl -skf --max-time 2 -o /dev/null "https://127.0.0.1:$nport/" || [ $i -ge 100 ]; do i=$((i + 1)); sleep 0.1; done
    flood_memory "nginx ($workers workers)" "$nport" "$ngx" $(pgrep -P "$ngx")
    kill "$ngx" 2>/dev/null || true
    wait "$ngx" 2>/dev/null || true
  fi
  echo
fi
# What keeping metrics costs: list at 64 connections with the admin listener
# (and so the metrics) off and on, in alternating rounds (ROUNDS, 9; which
# goes first alternates too), with /metrics scraped every second while on,
# as Prometheus would (SCRAPE=0: not scraped). The machine's own load moves
# from round to round, so each round's pair is compared, and the median of
# those changes is the figure.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
run_metrics() {
  db="sqlite:$tmp/bench.db"
  start "$db" http
  for i in $(seq 20); do  # a full list to send, when the throughput part did not run
    curl -s -o /dev/null -d "id=m$i&value=$((100 + i))&name=M$i&hash=4817" "http://127.0.0.1:$port/quelmira/addHiscore.php"
  done
  stop
  echo "### metrics"
  echo "| transport | round | list requests/s, metrics off | metrics on | change | CPU µs a request, off | on | change |"
  echo "|---|---|---|---|---|---|---|---|"
  for transport in http https; do
    : >"$tmp/changes"
    : >"$tmp/cpu_changes"
    for round in $(seq "${ROUNDS:-9}"); do
      order="off on"; [ $((round % 2)) -eq 0 ] && order="on off"  # neither always goes first
      for metrics in $order; do
        extra=""; [ "$metrics" = on ] && extra="--admin-listen 127.0.0.1:0"
        : >"$tmp/service.log"
        start "$db" "$transport" "$extra"
        scraper=""
        if [ "$metrics" = on ] && [ "${SCRAPE:-1}" = 1 ]; then
          admin=$(sed -n 's/^admin listener on //p' "$tmp/service.log" | tail -n 1)
          # One long-lived scraper, as Prometheus is, on a core of its own
          # (a curl started every second would cost wrk's cores its start-up).
          taskset -c "$FLOOD_CPUS" python3 -c '
import http.client, sys, time
c = http.client.HTTPConnection(sys.argv[1], timeout=5)
while True:
    c.request("GET", "/metrics"); c.getresponse().read(); time.sleep(1)' "$admin" &
          scraper=$!
        fi
        ticks=$(cpu_ticks)
        wrk_run list 64 "metrics-$metrics"
        ticks=$(( $(cpu_ticks) - ticks ))
        [ -n "$scraper" ] && kill "$scraper" 2>/dev/null && wait "$scraper" 2>/dev/null || true
        eval "rps_$metrics=\$(awk '/^Requests\\/sec:/ { printf \"%d\", \$2 }' \"\$tmp/wrk.out\")"
        # The service's CPU time per request: steadier than the rate when
        # other work shares the machine.
        eval "cpu_$metrics=\$(awk -v t=\"\$ticks\" -v hz=\"\$(getconf CLK_TCK)\" '/ requests in / { printf \"%.2f\", t * 1e6 / hz / \$1 }' \"\$tmp/wrk.out\")"
        stop
      done
      change=$(awk -v a="$rps_off" -v b="$rps_on" 'BEGIN { printf "%+.1f", (b - a) * 100 / a }')
      cpu_change=$(awk -v a="$cpu_off" -v b="$cpu_on" 'BEGIN { printf "%+.1f", (b - a) * 100 / a }')
      echo "$change" >>"$tmp/changes"
      echo "$cpu_change" >>"$tmp/cpu_changes"
      echo "| $transport | $round | $rps_off | $rps_on | $change % | $cpu_off | $cpu_on | $cpu_change % |"
    done
    echo "| $transport | median | | | **$(median <"$tmp/changes") %** | | | **$(median <"$tmp/cpu_changes") %** |"
    echo "$cpu_off" >>"$tmp/cpu_off_$transport"
  done
  echo
  # The steady figure: what counting one request costs, against the CPU time
  # a list request takes (both on the service's cores).
  cost_bench=$(dirname "$BIN")/zv_request_cost_bench
  if [ -x "$cost_bench" ]; then
    taskset -c "${SERVER_CPUS%%,*}" "$cost_bench" --benchmark_filter='MetricsAlone/threads:1|LogOnly/threads:1|LogAndMetrics/threads:1' \
      --benchmark_min_time=1 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true >"$tmp/cost.out" 2>/dev/null
    ns=$(awk '/^MetricsAlone.*_median/ { print $4 }' "$tmp/cost.out")
    log_ns=$(awk '/^LogOnly.*_median/ { print $4 }' "$tmp/cost.out")
    both_ns=$(awk '/^LogAndMetrics.*_median/ { print $4 }' "$tmp/cost.out")
    for transport in http https; do
      us=$(median <"$tmp/cpu_off_$transport")
      echo "counting a request for /metrics: $ns ns (the log line alone $log_ns ns, with the count $both_ns ns); a list request over $transport: $us µs of CPU; so $(awk -v n="$ns" -v u="$us" 'BEGIN { printf "%.2f", n / (u * 10) }') % more"
    done
  fi
  echo
}
has_part metrics && run_metrics

# Every endpoint at 1 k ... 10 M stored entries and daily results of today.
TODAY=$(date -u +%F)
scale_run() {  # scale_run BACKEND DB_URL
  letters=$("$SOLUTION_BIN" "$TODAY")
  par=${#letters}
  have=0
  for n in $SIZES; do
    start "$2" http  # makes the schema on the first round
    stop
    python3 server/bench/populate.py "$2" "$TODAY" "$par" "$have" "$n"
    have=$n
    began=$(date +%s.%N)
    start "$2" http
    # The day is read into memory before the first daily reply.
    until [ "$(curl -s -o /dev/null -w '%{http_code}' --max-time 30 -d "id=pop-0&hash=4817&date=$TODAY" \
      "http://127.0.0.1:$port/quelmira/ShowDaily.php")" = 200 ]; do sleep 0.2; done
    ready=$(awk -v a="$began" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
    memory_line="| $1 | $n | ${ready} s | $(rss_mb) MB"
    for c in 1 64; do
      for kind in show_daily show_daily_run add_daily submit list; do
        [ "$c" = 64 ] && [ "$kind" = list ] && continue
        case $kind in
          show_daily | show_daily_run) args="$TODAY $n" ;;
          add_daily) args="$1-$n-$c $TODAY $letters" ;;
          *) args="$1-$n-$c" ;;
        esac
        # shellcheck disable=SC2086
        threads=$c; [ "$threads" -gt 2 ] && threads=2
        taskset -c "$WRK_CPUS" wrk -t "$threads" -c "$c" -d "$DURATION" --timeout 10s --latency \
          -s "server/bench/$kind.lua" "http://127.0.0.1:$port" -- $args >"$tmp/wrk.out" 2>&1 || true
        echo "| $1 | $n | $kind | $c | $(figures) |"
      done
    done
    echo "$memory_line | $(rss_mb) MB |" >>"$tmp/memory.md"
    stop
  done
}
# What each statement does at the largest size: an index walk, never a scan.
sqlite_plans() {
  python3 - "$1" "$TODAY" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
day = sys.argv[2]
for what, sql, args in [
    ("submit (upsert)", "INSERT INTO entries (device, device_key, name, seconds, seq) VALUES (?1, ?1, 'N', 5, (SELECT COALESCE(MAX(seq), 0) + 1 FROM entries)) ON CONFLICT (device_key) DO UPDATE SET name = excluded.name, seconds = excluded.seconds, seq = excluded.seq WHERE excluded.seconds < entries.seconds", ("x",)),
    ("list (best ten, after a change)", "SELECT id, device, name, seconds FROM entries ORDER BY seconds, seq LIMIT 10", ()),
    ("addDaily (drop a worse row)", "DELETE FROM daily_entries WHERE day = ?1 AND device_key = ?2 AND (moves, frames) > (9, 100)", (day, "x")),
    ("addDaily (insert)", "INSERT INTO daily_entries (day, device, device_key, name, moves, frames, run, seq) VALUES (?1, ?2, ?2, 'N', 9, 100, '1L', COALESCE((SELECT seq FROM sqlite_sequence WHERE name = 'daily_entries'), 0) + 1) ON CONFLICT (day, device_key) DO NOTHING", (day, "x")),
    ("a day read into memory", "SELECT device_key, moves, frames, seq FROM daily_entries WHERE day = ?1 ORDER BY moves, frames, seq", (day,)),
    ("a day's best ten with names", "SELECT device, name, moves, frames, device_key IS NULL, seq FROM daily_entries WHERE day = ?1 ORDER BY moves, frames, seq LIMIT 10", (day,)),
    ("a ranked run by its key (ShowDailyRun)", "SELECT name, moves, frames, run FROM daily_entries WHERE day = ?1 AND moves = 9 AND frames = 100 AND seq = 5", (day,)),
]:
    print(f"- {what}: " + "; ".join(r[3] for r in db.execute("EXPLAIN QUERY PLAN " + sql, args)))
PY
}
pg_plans() {
  for q in \
    "submit (upsert)|EXPLAIN (COSTS OFF) INSERT INTO entries (device, device_key, name, seconds) VALUES ('x', 'x', 'N', 5) ON CONFLICT (device_key) DO UPDATE SET name = EXCLUDED.name, seconds = EXCLUDED.seconds, seq = EXCLUDED.seq WHERE EXCLUDED.seconds < entries.seconds" \
    "list (best ten, after a change)|EXPLAIN (COSTS OFF) SELECT id, device, name, seconds FROM entries ORDER BY seconds, seq LIMIT 10" \
    "addDaily (upsert)|EXPLAIN (COSTS OFF) INSERT INTO daily_entries (day, device, device_key, name, moves, frames, run) VALUES ('$TODAY', 'x', 'x', 'N', 9, 100, '1L') ON CONFLICT (day, device_key) DO UPDATE SET moves = EXCLUDED.moves, frames = EXCLUDED.frames, seq = EXCLUDED.seq WHERE (EXCLUDED.moves, EXCLUDED.frames) < (daily_entries.moves, daily_entries.frames)" \
    "a day read into memory|EXPLAIN (COSTS OFF) SELECT device_key, moves, frames, seq FROM daily_entries WHERE day = '$TODAY' ORDER BY moves, frames, seq" \
    "a day's best ten with names|EXPLAIN (COSTS OFF) SELECT device, name, moves, frames, device_key IS NULL, seq FROM daily_entries WHERE day = '$TODAY' ORDER BY moves, frames, seq LIMIT 10" \
    "a ranked run by its key (ShowDailyRun)|EXPLAIN (COSTS OFF) SELECT name, moves, frames, run FROM daily_entries WHERE day = '$TODAY' AND moves = 9 AND frames = 100 AND seq = 5"; do
    echo "- ${q%%|*}: $(psql -X -A -t "$1" -c "${q#*|}" | tr '\n' ';' | sed 's/;$//; s/;/; /g')"
  done
}
if has_part scale; then
  echo "### scale"
  echo "| backend | entries and daily results | request | connections | requests/s | p50 | p99 | errors |"
  echo "|---|---|---|---|---|---|---|---|"
  scale_run sqlite "sqlite:$tmp/scale.db"
  PG_URL=$(pg_start "$tmp/pg-scale")
  scale_run postgresql "$PG_URL"
  echo
  echo "### memory"
  echo "| backend | entries and daily results | start until the day is read | memory then | memory after the runs |"
  echo "|---|---|---|---|---|"
  cat "$tmp/memory.md"
  echo
  echo "### plans"
  echo "SQLite:"
  sqlite_plans "$tmp/scale.db"
  echo
  echo "PostgreSQL:"
  pg_plans "$PG_URL"
  echo
fi
echo "commit $(git rev-parse --short HEAD); service on cores $SERVER_CPUS, wrk on $WRK_CPUS, PostgreSQL on $PG_CPUS; $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'); $DURATION per run"
