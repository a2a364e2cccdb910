#!/bin/sh
# The Debian package zorvanta-leaderboard: made by server/package/make-deb
# from build/default, checked as a distribution checks a service package (its
# files, conffile, Depends, the unit's security score from systemd-analyze),
# then installed, started, spoken to, reloaded, stopped, removed and purged
# by the real dpkg and the real systemd: this machine's own systemd booted as
# PID 1 of a throw-away system (server/package/boot-systemd.sh: an overlay
# over the machine's root, its own namespaces and loopback), where the unit's
# dynamic user, credentials, state folder and sandbox are systemd's own
# doing. That part needs root; without it the script says so and skips it.
set -eu
cd "$(dirname "$0")/../.."

BUILD=${ZV_BUILD:-build/default}
[ -x "$BUILD/server/zorvanta-leaderboard" ] || { echo "57-leaderboard-package: build first" >&2; exit 1; }
for tool in dpkg-deb dpkg-shlibdeps systemd-analyze openssl curl; do
  command -v "$tool" >/dev/null || { echo "57-leaderboard-package: $tool is missing (scripts/install-deps)" >&2; exit 1; }
done

tmp=$(mktemp -d /tmp/zv-leaderboard-package.XXXXXX)
chmod 755 "$tmp"
manager=""
cgroups=""
cleanup() {
  set +e
  # Its PID 1 gone, the kernel ends every process of the throw-away system.
  [ -n "$manager" ] && kill -KILL "$manager" 2>/dev/null
  # Its cgroups, deepest first, once the last of its processes has left them.
  for c in $cgroups; do
    for i in $(seq 100); do
      [ -z "$(find "$c" -name cgroup.procs -exec cat {} + 2>/dev/null)" ] && break; sleep 0.05
    done
    find "$c" -depth -type d -exec rmdir {} + 2>/dev/null
  done
  rm -rf "$tmp"
}
trap cleanup EXIT INT TERM
failures=0
ok() { echo "ok   - $1"; }
fail() { echo "FAIL - $1"; failures=$((failures + 1)); }
check() { if [ "$2" = "$3" ]; then ok "$1"; else fail "$1: expected [$2], got [$3]"; fi; }

deb=$(server/package/make-deb "$BUILD" "$tmp/out") && ok "make-deb makes $(basename "$deb")" ||
  { fail "make-deb"; exit 1; }
version=$(sed -n 's/^project(zorvanta VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
check "the package's name" zorvanta-leaderboard "$(dpkg-deb -f "$deb" Package)"
check "the package's version" "$version" "$(dpkg-deb -f "$deb" Version)"
root=$tmp/root
dpkg-deb -x "$deb" "$root"
missing=""
for f in usr/bin/zorvanta-leaderboard usr/lib/systemd/system/zorvanta-leaderboard.service \
  etc/zorvanta-leaderboard/leaderboard.conf usr/share/doc/zorvanta-leaderboard/README.md \
  usr/share/doc/zorvanta-leaderboard/leaderboard.conf.example; do
  [ -s "$root/$f" ] || missing="$missing $f"
done
[ -z "$missing" ] && ok "program, unit, settings and documentation are there" || fail "missing:$missing"
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -qx /etc/zorvanta-leaderboard/leaderboard.conf &&
  ok "the settings file is a conffile" || fail "the settings file is no conffile"
depends=$(dpkg-deb -f "$deb" Depends)
unlisted=""
for lib in $(objdump -p "$root/usr/bin/zorvanta-leaderboard" | awk '/NEEDED/ { print $2 }'); do
  owner=$(dpkg -S "$(ldconfig -p | awk -v l="$lib" '$1 == l { print $NF; exit }')" 2>/dev/null | cut -d: -f1)
  case "$depends" in *"$owner"*) ;; *) unlisted="$unlisted $lib($owner)" ;; esac
done
[ -z "$unlisted" ] && ok "Depends names the package of every library the program links" || fail "not in Depends:$unlisted"

# The unit's exposure as systemd scores it (0 safest, 10 most exposed).
score=$(systemd-analyze security --offline=yes "$root/usr/lib/systemd/system/zorvanta-leaderboard.service" 2>&1 |
  sed -n 's/.*Overall exposure level for zorvanta-leaderboard.service: \([0-9.]*\).*/\1/p')
echo "systemd-analyze security (offline): $score"
[ -n "$score" ] && awk -v s="$score" 'BEGIN { exit !(s <= 2.0) }' && ok "the unit's exposure is $score, at most 2.0" ||
  fail "the unit's exposure is [$score], more than 2.0"

# --- Installed and run by dpkg and systemd --------------------------------
if [ "$(id -u)" -ne 0 ] || ! unshare -C -m -p -n -f true 2>/dev/null; then
  echo "skip - installing and running it needs root and namespaces (not shown on this run)"
  [ "$failures" -eq 0 ]
  exit
fi
# The throw-away system's cgroups go under a folder of their own.
for h in /sys/fs/cgroup/*/; do
  [ -f "$h/cgroup.procs" ] || continue
  mkdir -p "${h}zv-package-test-$$" && cgroups="$cgroups ${h}zv-package-test-$$"
done
sh -c "for c in $cgroups; do echo \$\$ >\$c/cgroup.procs 2>/dev/null || true; done
  exec unshare -C -m -p -n -f --propagation private server/package/boot-systemd.sh $tmp/system" \
  >"$tmp/manager.log" 2>&1 &
for i in $(seq 200); do
  manager=$(pgrep -f -n "^/lib/systemd/systemd --unit=zv-boot.target" || true)
  [ -n "$manager" ] && [ "$(cat /proc/"$manager"/environ 2>/dev/null | tr '\0' '\n' | grep -c '^container=zv-package-test$')" = 1 ] && break
  manager=""; sleep 0.05
done
[ -n "$manager" ] || { fail "systemd did not boot: $(cat "$tmp/manager.log")"; exit 1; }
inside() { timeout 60 nsenter -t "$manager" -m -p -n -r -w "$@"; }
for i in $(seq 200); do
  state=$(inside systemctl is-system-running 2>/dev/null || true)
  [ "$state" = running ] && break; sleep 0.05
done
check "systemd runs as PID 1 of the throw-away system" running "$state"
inside systemctl start systemd-journald.service

cp "$deb" "/proc/$manager/root/tmp/package.deb"
inside dpkg -i /tmp/package.deb >"$tmp/install.log" 2>&1 && ok "dpkg installs it" || fail "dpkg -i: $(cat "$tmp/install.log")"
check "the maintainer scripts enabled it" enabled "$(inside systemctl is-enabled zorvanta-leaderboard 2>&1)"
inside test -s /etc/zorvanta-leaderboard/cert.pem && ok "the first install made a certificate" || fail "no certificate"
check "the key is for root alone" "600 root" "$(inside stat -c '%a %U' /etc/zorvanta-leaderboard/key.pem)"
for i in $(seq 200); do
  inside curl -sfk --max-time 2 -o /dev/null https://127.0.0.1:8443/healthz && break; sleep 0.05
done
check "the maintainer scripts started it" active "$(inside systemctl is-active zorvanta-leaderboard)"
post() { inside curl -sk --max-time 5 -w ' %{http_code}' --data-raw "$2" "https://127.0.0.1:8443$1" | tr -d '\n'; }
check "healthz answers over HTTPS" "ok 200" "$(inside curl -sk --max-time 5 -w ' %{http_code}' https://127.0.0.1:8443/healthz | tr -d '\n')"
check "a submit is stored" "ok 200" "$(post /quelmira/addHiscore.php 'id=pkg-1&value=305&name=Ann&hash=4817')"
check "and listed" "1___Ann___305,,, 200" "$(post /quelmira/ShowHiscore.php 'id=pkg-1&hash=4817')"

pid=$(inside systemctl show -p MainPID --value zorvanta-leaderboard)
status=$(inside cat "/proc/$pid/status")
uid=$(echo "$status" | awk '/^Uid:/ { print $2 }')
[ "$uid" -ge 61184 ] && [ "$uid" -le 65519 ] && ok "it runs as a dynamic user (uid $uid)" || fail "it runs as uid $uid"
check "with no capabilities" 0000000000000000 "$(echo "$status" | awk '/^CapEff:/ { print $2 }')"
check "with no new privileges" 1 "$(echo "$status" | awk '/^NoNewPrivs:/ { print $2 }')"
check "under a system-call filter" 2 "$(echo "$status" | awk '/^Seccomp:/ { print $2 }')"
check "its database is in the state folder" "leaderboard.db" "$(inside ls /var/lib/private/zorvanta-leaderboard | grep -x leaderboard.db)"
check "the system is read-only to it" "Read-only file system" \
  "$(inside nsenter -t "$pid" -m sh -c 'touch /usr/zv-write-test 2>&1' | sed 's/.*: //')"
live=$(inside systemd-analyze security zorvanta-leaderboard 2>&1 | sed -n 's/.*Overall exposure level for zorvanta-leaderboard.service: \([0-9.]*\).*/\1/p')
echo "systemd-analyze security (the running manager): $live"
[ -n "$live" ] && awk -v s="$live" 'BEGIN { exit !(s <= 2.0) }' && ok "the running unit's exposure is $live" || fail "exposure [$live]"

inside systemctl reload zorvanta-leaderboard
for i in $(seq 200); do
  inside journalctl -u zorvanta-leaderboard --no-pager 2>/dev/null | grep -q "reloaded the certificate /run/credentials/" && break
  sleep 0.05
done
inside journalctl -u zorvanta-leaderboard --no-pager | grep -q "reloaded the certificate /run/credentials/zorvanta-leaderboard.service/cert.pem" &&
  ok "systemctl reload rereads the certificate from its credentials" || fail "no reload in the journal"
inside systemctl stop zorvanta-leaderboard
check "systemctl stop stops it" inactive "$(inside systemctl is-active zorvanta-leaderboard || true)"
inside journalctl -u zorvanta-leaderboard --no-pager | grep -q ": stopped$" && ok "it logged a clean stop" || fail "no clean stop"
inside systemctl start zorvanta-leaderboard
check "and starts again with its entries" "1___Ann___305,,, 200" "$(
  for i in $(seq 200); do inside curl -sfk -o /dev/null https://127.0.0.1:8443/healthz && break; sleep 0.05; done
  post /quelmira/ShowHiscore.php 'id=pkg-1&hash=4817')"

inside dpkg -r zorvanta-leaderboard >"$tmp/remove.log" 2>&1 && ok "dpkg removes it" || fail "dpkg -r: $(cat "$tmp/remove.log")"
check "removing stopped it" inactive "$(inside systemctl is-active zorvanta-leaderboard 2>/dev/null || true)"
inside test ! -e /usr/bin/zorvanta-leaderboard && inside test ! -e /usr/lib/systemd/system/zorvanta-leaderboard.service &&
  ok "the program and the unit are gone" || fail "files left after removal"
inside test -e /etc/zorvanta-leaderboard/leaderboard.conf && ok "its settings stay until purge" || fail "settings gone on remove"
inside dpkg -P zorvanta-leaderboard >"$tmp/purge.log" 2>&1 && ok "dpkg purges it" || fail "dpkg -P: $(cat "$tmp/purge.log")"
inside test ! -e /etc/zorvanta-leaderboard && inside test ! -e /var/lib/private/zorvanta-leaderboard &&
  ok "purging took the settings, certificate and database" || fail "files left after purge"

[ "$failures" -eq 0 ] || { echo "57-leaderboard-package: $failures failed"; exit 1; }
echo "57-leaderboard-package: all passed"
