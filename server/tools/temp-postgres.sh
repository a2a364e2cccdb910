#!/bin/sh
# A throw-away PostgreSQL server on loopback for the tests and the benchmark
# (fsync off unless ZV_PG_FSYNC=on: the tests kill the service, never the database).
#   temp-postgres.sh start DIR   makes a cluster in DIR (empty or missing),
#                                starts it, prints its URL on stdout
#   temp-postgres.sh stop DIR    stops it and deletes DIR
# As root it runs the server as the unprivileged user "postgres" (which the
# Debian package creates), because PostgreSQL refuses to run as root.
set -eu

PGBIN=${PGBIN:-/usr/lib/postgresql/15/bin}
cmd=${1:-}
dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

case "$cmd" in
start)
  [ -x "$PGBIN/initdb" ] || { echo "temp-postgres: no $PGBIN/initdb (apt-get install postgresql)" >&2; exit 1; }
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  as_owner "$PGBIN/initdb" -D "$dir/data" -U zv --auth=trust --encoding=UTF8 --locale=C >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  # A few random ports, in case one is taken.
  for try in 1 2 3 4 5; do
    port=$(( 20000 + $(od -An -N2 -tu2 /dev/urandom | tr -d ' ') % 20000 ))
    if as_owner "$PGBIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=${ZV_PG_FSYNC:-off} -c max_connections=200" \
        start >/dev/null 2>&1; then
      as_owner "$PGBIN/createdb" -h 127.0.0.1 -p "$port" -U zv zorvanta
      echo "$port" >"$dir/port"
      echo "postgresql://zv@127.0.0.1:$port/zorvanta"
      exit 0
    fi
  done
  cat "$dir/server.log" >&2 || true
  exit 1
  ;;
stop)
  if [ -d "$dir/data" ]; then
    as_owner "$PGBIN/pg_ctl" -D "$dir/data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2
  exit 2
  ;;
esac
