#!/bin/sh
# The scale-out recipe of server/README.md as a test: a throw-away
# PostgreSQL server on loopback (server/tools/temp-postgres.sh), then
# server/tests/scale_out.py: three instances behind HAProxy under load, one
# killed and started again, no acknowledged submit lost, the lists in
# agreement, pg_dump and pg_restore under the load. Cleans up what it starts.
set -eu
cd "$(dirname "$0")/../.."
BIN=${ZV_LEADERBOARD_BIN:-build/default/server/zorvanta-leaderboard}
[ -x "$BIN" ] || { echo "52-leaderboard-scale-out: $BIN is missing (build first)" >&2; exit 1; }
for tool in haproxy pg_dump pg_restore createdb python3; do
  command -v "$tool" >/dev/null || { echo "52-leaderboard-scale-out: $tool is missing (scripts/install-deps)" >&2; exit 1; }
done
tmp=$(mktemp -d /tmp/zv-scale-out.XXXXXX)
chmod 755 "$tmp"
trap 'server/tools/temp-postgres.sh stop "$tmp/pg" >/dev/null 2>&1 || true; rm -rf "$tmp"' EXIT INT TERM
PG_URL=$(ZV_PG_FSYNC=on server/tools/temp-postgres.sh start "$tmp/pg")
timeout 600 python3 server/tests/scale_out.py "$(pwd)/$BIN" "$PG_URL" "$tmp"
