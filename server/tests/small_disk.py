#!/usr/bin/env python3
"""A full small disk, on SQLite: the service on a 2 MB file system of its
own (a tmpfs in a user and mount namespace of this test's own, so it needs
neither root nor a real disk), most of it taken by a ballast file. Submits
until the disk is full; then, while it is, every submit is refused and
/healthz never answers 200 between them; the ballast goes, and submits are
taken again, /healthz answers 200 again, and after a restart on the same
file too. Every submit answered 200 is in the file, and no other.

    small_disk.py BIN

Exits 77 (skipped, with the reason on stdout) where no namespace with a
tmpfs can be made here. Bounded: a fixed number of submits, every wait with
a deadline, the service ended on every way out."""

import http.client
import os
import sqlite3
import subprocess
import sys
import tempfile
import time

BIN = sys.argv[1]
SIZE = 2 * 1024 * 1024
BALLAST = 1280 * 1024  # leaves the database and its WAL some 700 KB
MOST_SUBMITS = 40000   # far more than fit
PATIENCE = 30          # seconds; only a failing run waits this long
ADD, SHOW = "/quelmira/addHiscore.php", "/quelmira/ShowHiscore.php"
SKIP = 77

failures = []


def check(what, ok, detail=""):
    print(("ok   - " if ok else "FAIL - ") + what + ("" if ok else ": " + detail), flush=True)
    if not ok:
        failures.append(what)


def inside_namespace():
    """Runs this script again in a user and mount namespace of its own; the
    tmpfs goes with the namespace when it ends."""
    try:
        probe = subprocess.run(["unshare", "--user", "--map-root-user", "--mount", "true"],
                               capture_output=True, text=True, timeout=PATIENCE)
    except (OSError, subprocess.TimeoutExpired) as e:
        print(f"skipped: no user and mount namespace can be made here ({e})")
        return SKIP
    if probe.returncode != 0:
        print("skipped: no user and mount namespace can be made here (" + probe.stderr.strip() + ")")
        return SKIP
    env = dict(os.environ, ZV_SMALL_DISK_INSIDE="1")
    return subprocess.run(["unshare", "--user", "--map-root-user", "--mount", sys.executable, __file__, BIN],
                          env=env).returncode


class Service:
    def __init__(self, db):
        self.log = tempfile.TemporaryFile()
        self.proc = subprocess.Popen([BIN, "serve", "--listen", "127.0.0.1:0", "--db", "sqlite:" + db, "--plain-http",
                                      "--submit-limit", "0", "--list-limit", "0"], stderr=self.log)
        self.port = None
        until = time.monotonic() + PATIENCE
        while time.monotonic() < until and self.proc.poll() is None:
            self.log.seek(0)
            for line in self.log.read().decode(errors="replace").splitlines():
                if "listening on " in line:
                    self.port = int(line.rsplit(":", 1)[1])
                    return
            time.sleep(0.01)
        self.stop()
        raise RuntimeError("the service did not start")

    def request(self, path, body=None):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=PATIENCE)
        try:
            c.request("POST" if body else "GET", path, body,
                      {"Content-Type": "application/x-www-form-urlencoded"} if body else {})
            r = c.getresponse()
            return r.status, r.read().decode(errors="replace")
        finally:
            c.close()

    def submit(self, n):
        return self.request(ADD, f"id=disk{n}&value={100 + n % 5000}&name=N{n}&hash=4817")[0]

    def health(self):
        return self.request("/healthz")[0]

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(PATIENCE)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def eventually(condition):
    until = time.monotonic() + PATIENCE
    while time.monotonic() < until:
        if condition():
            return True
        time.sleep(0.02)
    return condition()


def run(disk):
    db = os.path.join(disk, "leaderboard.db")
    ballast = os.path.join(disk, "ballast")
    with open(ballast, "wb") as f:
        f.write(b"\0" * BALLAST)
    stored = set()  # the ids answered 200
    n = 0
    service = Service(db)
    try:
        # Until the disk is full for good: 20 refusals in a row. A failed
        # commit may free the WAL's space, so taken and refused submits can
        # alternate for a while; a health check between two refused ones
        # must not say 200.
        in_a_row, failed_at_all, said_200 = 0, 0, []
        last_failed, health_since = False, None
        while n < MOST_SUBMITS and in_a_row < 20:
            status = service.submit(n)
            if status == 200:
                stored.add(n)
                in_a_row = 0
            else:
                if status != 503:
                    check("a refused submit is 503", False, f"status {status}")
                failed_at_all += 1
                in_a_row += 1
                if last_failed and health_since == 200:
                    said_200.append(n)
            last_failed = status != 200
            health_since = service.health()
            n += 1
        check("the small disk fills up", in_a_row == 20, f"{n} submits, {failed_at_all} refused")
        check("/healthz never answers 200 between two refused submits", not said_200, f"before submits {said_200[:10]}")
        print(f"     {len(stored)} submits fit beside the ballast, {failed_at_all} refused", flush=True)

        os.remove(ballast)
        def taken():
            nonlocal n
            status = service.submit(n)
            if status == 200:
                stored.add(n)
            n += 1
            return status == 200
        check("once space is freed, submits are taken again", eventually(taken))
        check("and /healthz answers 200 again", eventually(lambda: service.health() == 200))
        before = len(stored)
        for _ in range(50):
            if service.submit(n) == 200:
                stored.add(n)
            n += 1
        check("every submit after that is taken", len(stored) == before + 50, f"{len(stored) - before} of 50")
    finally:
        service.stop()

    service = Service(db)
    try:
        status = service.submit(n)
        if status == 200:
            stored.add(n)
        n += 1
        check("after a restart, a submit is taken", status == 200, f"status {status}")
        check("after a restart, /healthz answers 200", eventually(lambda: service.health() == 200))
    finally:
        service.stop()

    c = sqlite3.connect(db)
    try:
        in_file = {int(d[len("disk"):]) for (d,) in c.execute("SELECT device FROM entries")}
    finally:
        c.close()
    check("every submit answered 200 is stored, and no other", in_file == stored,
          f"{len(stored - in_file)} answered but missing, {len(in_file - stored)} stored unanswered")


def main():
    if os.environ.get("ZV_SMALL_DISK_INSIDE") != "1":
        return inside_namespace()
    disk = tempfile.mkdtemp(prefix="zv-small-disk-")
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={SIZE}", "tmpfs", disk],
                             capture_output=True, text=True)
    if mounted.returncode != 0:
        print("skipped: cannot mount a tmpfs in the namespace (" + mounted.stderr.strip() + ")")
        os.rmdir(disk)
        return SKIP
    try:
        run(disk)
    finally:
        subprocess.run(["umount", disk])
        os.rmdir(disk)
    print(f"{len(failures)} failed" if failures else "all passed", flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
