#!/usr/bin/env python3
"""The README's scale-out recipe, end to end: three instances of the service
on one PostgreSQL database behind HAProxy (Debian's), submits and lists
through it from several clients, one instance killed (SIGKILL) and started
again in the middle. Then: no acknowledged submit is missing from the
database, and every instance's list agrees with the others within the
documented delay, during the load as after it. A pg_dump taken under the
load and restored with pg_restore into a new database holds every submit
acknowledged before the dump began.

    scale_out.py BIN POSTGRES_URL WORK_DIR

Bounded: a fixed number of submits, every wait with a deadline, and every
process it starts is ended. Prints its figures; exits 1 on a failure."""

import http.client
import os
import signal
import socket
import subprocess
import sys
import threading
import time

BIN, PG_URL, WORK = sys.argv[1], sys.argv[2], sys.argv[3]
CLIENTS = 8
SUBMITS_EACH = 250
LIST_DELAY = 1.0  # seconds: the README's bound on a list lagging a commit elsewhere
ADD, SHOW = "/quelmira/addHiscore.php", "/quelmira/ShowHiscore.php"

failures = []
procs = []


def check(what, ok, detail=""):
    print(("ok   - " if ok else "FAIL - ") + what + ("" if ok else ": " + detail), flush=True)
    if not ok:
        failures.append(what)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(condition, limit, step=0.01):
    until = time.monotonic() + limit
    while time.monotonic() < until:
        if condition():
            return True
        time.sleep(step)
    return condition()


def request(port, path, body=None, method="POST", timeout=10):
    """(status, body) or (None, reason) when no reply came."""
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    try:
        headers = {"Content-Type": "application/x-www-form-urlencoded"}
        c.request(method, path, body=body, headers=headers if body is not None else {})
        r = c.getresponse()
        return r.status, r.read().decode()
    except (OSError, http.client.HTTPException) as e:
        return None, str(e)
    finally:
        c.close()


class Instance:
    def __init__(self, name, db):
        self.name, self.db, self.port, self.proc = name, db, 0, None
        self.log = os.path.join(WORK, name + ".log")

    def start(self):
        # The same port again after a restart: the load balancer knows it by it.
        args = [BIN, "serve", "--plain-http", "--trust-forwarded-for", "--listen", f"127.0.0.1:{self.port}",
                "--db", self.db, "--submit-limit", "0", "--list-limit", "0", "--threads", "2"]
        with open(self.log, "a") as log:
            start = log.tell()
            self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=log)
        procs.append(self.proc)

        def listening():
            with open(self.log) as f:
                f.seek(start)
                for line in f:
                    if line.startswith("listening on http://127.0.0.1:"):
                        self.port = int(line.rsplit(":", 1)[1])
                        return True
            return False
        if not wait_for(listening, 30) or self.proc.poll() is not None:
            raise SystemExit(f"{self.name} did not start: {open(self.log).read()[-2000:]}")

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        return self.proc.wait(timeout=30)

    def show(self):
        return request(self.port, SHOW, "id=probe&hash=4817")


def start_haproxy(instances):
    port = free_port()
    cfg = os.path.join(WORK, "haproxy.cfg")
    servers = "\n".join(f"  server {i.name} 127.0.0.1:{i.port} check" for i in instances)
    with open(cfg, "w") as f:
        # Active health checks on /healthz take a dead instance out; a request
        # whose connection failed goes to another (retry-on conn-failure, sent
        # nowhere yet, so a submit is never sent twice).
        f.write(f"""global
  maxconn 4096
defaults
  mode http
  timeout connect 1s
  timeout client 30s
  timeout server 30s
  retries 3
  retry-on conn-failure
  option redispatch 1
  option http-keep-alive
frontend leaderboard
  bind 127.0.0.1:{port}
  option forwardfor
  default_backend instances
backend instances
  balance roundrobin
  option httpchk GET /healthz
  http-check expect status 200
  default-server inter 100ms fall 2 rise 2
{servers}
""")
    log = open(os.path.join(WORK, "haproxy.log"), "w")
    proc = subprocess.Popen(["haproxy", "-db", "-f", cfg], stdout=log, stderr=log)
    procs.append(proc)
    if not wait_for(lambda: request(port, "/healthz", method="GET", timeout=2)[0] == 200, 20):
        raise SystemExit("haproxy did not answer: " + open(log.name).read())
    return port, proc


def stored_devices(db):
    out = subprocess.run([BIN, "list", "--db", db], capture_output=True, text=True, check=True).stdout
    rows = [line.split("\t") for line in out.splitlines()[1:]]
    return {r[3]: (r[4], int(r[2])) for r in rows}, rows


def lists_agree(instances):
    replies = [i.show() for i in instances]
    return all(r[0] == 200 for r in replies) and len({r[1] for r in replies}) == 1, replies


def main():
    db = PG_URL
    instances = [Instance(n, db) for n in ("a", "b", "c")]
    for i in instances:
        i.start()
    lb, haproxy = start_haproxy(instances)
    print(f"three instances on ports {[i.port for i in instances]} behind haproxy on {lb}", flush=True)

    acked = {}  # device -> the monotonic time its 200 came
    acked_lock = threading.Lock()
    statuses = {}
    stop_lists = threading.Event()

    def note(status):
        with acked_lock:
            statuses[status] = statuses.get(status, 0) + 1

    def submitter(n):
        conn = None
        for k in range(SUBMITS_EACH):
            device = f"so-{n}-{k}"
            body = f"id={device}&value={1000 + (n * 7919 + k * 104729) % 100000}&name=S{n}&hash=4817"
            until = time.monotonic() + 30
            while time.monotonic() < until:
                try:
                    if conn is None:
                        conn = http.client.HTTPConnection("127.0.0.1", lb, timeout=10)
                    conn.request("POST", ADD, body=body, headers={"Content-Type": "application/x-www-form-urlencoded"})
                    r = conn.getresponse()
                    r.read()
                    note(r.status)
                    if r.status == 200:
                        with acked_lock:
                            acked[device] = time.monotonic()
                        break
                except (OSError, http.client.HTTPException):
                    note("no reply")
                    conn = None
                time.sleep(0.01)  # sent again, the same submit

    def lister():
        while not stop_lists.is_set():
            note(("list",) + (request(lb, SHOW, "id=lister&hash=4817")[0],))

    threads = [threading.Thread(target=submitter, args=(n,)) for n in range(CLIENTS)]
    listers = [threading.Thread(target=lister) for _ in range(2)]
    for t in threads + listers:
        t.start()
    total = CLIENTS * SUBMITS_EACH

    def acked_count():
        with acked_lock:
            return len(acked)

    def probe(value, via, watchers):
        """A new best through one instance; how long until the others list it."""
        name = f"Probe{value}"
        status, _ = request(via.port, ADD, f"id=probe-{value}&value={value}&name={name}&hash=4817")
        if status != 200:
            return None
        t0 = time.monotonic()
        if not wait_for(lambda: all(name in w.show()[1] for w in watchers), 10, step=0.002):
            return None
        return time.monotonic() - t0

    wait_for(lambda: acked_count() >= total // 4, 120)
    lag = probe(2, instances[0], instances[1:])
    check("under load, a new best through one instance reaches the other two within the delay",
          lag is not None and lag <= LIST_DELAY, f"lag {lag}")
    print(f"list lag under load: {lag * 1000:.1f} ms" if lag is not None else "list lag: none", flush=True)

    killed_at = acked_count()
    instances[1].kill()
    print(f"killed instance b (SIGKILL) after {killed_at} acknowledged submits", flush=True)
    wait_for(lambda: acked_count() >= killed_at + total // 8, 120)
    instances[1].start()
    print(f"started instance b again after {acked_count()} acknowledged submits", flush=True)
    lag = probe(1, instances[2], instances[:2])
    check("after the restart, a new best reaches every instance within the delay", lag is not None and lag <= LIST_DELAY,
          f"lag {lag}")

    # A dump under the load, restored into a database of its own.
    wait_for(lambda: acked_count() >= total * 3 // 4, 120)
    with acked_lock:
        before_dump = set(acked)
    dump = os.path.join(WORK, "leaderboard.dump")
    r = subprocess.run(["pg_dump", "--format=custom", "--file", dump, db], capture_output=True, text=True)
    check("pg_dump under load", r.returncode == 0, r.stderr)

    for t in threads:
        t.join()
    stop_lists.set()
    for t in listers:
        t.join()
    ended = time.monotonic()

    with acked_lock:
        got = dict(acked)
    print(f"{len(got)} of {total} submits acknowledged; replies: {statuses}", flush=True)
    check("every submit was acknowledged in the end", len(got) == total, f"{len(got)} of {total}")
    stored, rows = stored_devices(db)
    lost = [d for d in got if d not in stored]
    check("no acknowledged submit is lost", not lost, f"{len(lost)} lost, e.g. {lost[:5]}")
    check("nothing is stored that was not sent", all(d.startswith(("so-", "probe-")) for d in stored))
    errors = sum(v for k, v in statuses.items() if isinstance(k, int) and k >= 500 and k != 502 and k != 503)
    check("no reply but 200, or the 502/503 of the killed instance's requests", errors == 0, str(statuses))

    agreed = wait_for(lambda: lists_agree(instances)[0], LIST_DELAY, step=0.002)
    print(f"the three lists agreed {1000 * (time.monotonic() - ended):.1f} ms after the load ended", flush=True)
    agree, replies = lists_agree(instances)
    check("every instance's list agrees within the delay", agreed, str(replies))
    top = "".join(f"{r[1]}___{r[4]}___{r[2]},,," for r in rows[:10])
    check("and it is the database's top ten", replies[0][1] == top, f"{replies[0][1]!r} vs {top!r}")

    # The restore: a new database, pg_restore, a new instance on it.
    restored_url = db.rsplit("/", 1)[0] + "/restored"
    r = subprocess.run(["createdb", "--maintenance-db", db, "restored"], capture_output=True, text=True)
    check("createdb for the restore", r.returncode == 0, r.stderr)
    r = subprocess.run(["pg_restore", "--no-owner", "--dbname", restored_url, dump], capture_output=True, text=True)
    check("pg_restore into the new database", r.returncode == 0, r.stderr)
    fresh = Instance("restored", restored_url)
    fresh.start()
    restored, _ = stored_devices(restored_url)
    missing = [d for d in before_dump if d not in restored]
    check(f"the restored database holds all {len(before_dump)} submits acknowledged before the dump", not missing,
          f"{len(missing)} missing")
    status, body = fresh.show()
    check("an instance serves the restored database", status == 200 and body.count(",,,") == 10, body)
    check("it stops cleanly", fresh.stop() == 0)

    for i in instances:
        check(f"instance {i.name} stops cleanly", i.stop() == 0)
    haproxy.terminate()


try:
    main()
finally:
    for p in procs:
        if p.poll() is None:
            p.kill()
            p.wait()
print(f"scale-out: {len(failures)} failed" if failures else "scale-out: all passed")
sys.exit(1 if failures else 0)
