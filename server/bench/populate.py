#!/usr/bin/env python3
"""Fills a leaderboard database for the benchmark, fast, in SQL: all-time
entries ent-FROM .. ent-TO-1 and daily results pop-FROM .. pop-TO-1 for one
date, spread over moves (par to par + 8) and frames, as the service would
store them (the schema must exist: start the service on it once). Prints
nothing.
  populate.py sqlite:PATH|postgresql://... DATE PAR FROM TO
"""
import sqlite3
import subprocess
import sys

url, date, par, first, last = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
if last <= first:
    sys.exit(0)

# The same rows on both databases: moves, frames and seconds from k.
MOVES = f"{par} + 2 * (k % 5)"
FRAMES = "60 + (k * 7919) % 20000"
SECONDS = "100 + (k * 104729) % 100000"

if url.startswith("sqlite:"):
    db = sqlite3.connect(url[len("sqlite:"):], isolation_level=None)
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("BEGIN IMMEDIATE")
    base = db.execute("SELECT COALESCE(MAX(seq), 0) FROM entries").fetchone()[0]
    rows = f"WITH RECURSIVE n(k) AS (SELECT {first} UNION ALL SELECT k + 1 FROM n WHERE k + 1 < {last}) "
    db.execute(f"INSERT INTO entries (device, device_key, name, seconds, seq) {rows}"
               f"SELECT 'ent-' || k, 'ent-' || k, 'E' || k, {SECONDS}, {base} + k - {first} + 1 FROM n")
    # Ids and sequence numbers as AUTOINCREMENT hands them out.
    top = db.execute("SELECT COALESCE((SELECT seq FROM sqlite_sequence WHERE name = 'daily_entries'), 0)").fetchone()[0]
    db.execute(f"INSERT INTO daily_entries (id, day, device, device_key, name, moves, frames, run, seq) {rows}"
               f"SELECT {top} + k - {first} + 1, '{date}', 'pop-' || k, 'pop-' || k, 'P' || k, {MOVES}, {FRAMES}, "
               f"'1L', {top} + k - {first} + 1 FROM n")
    db.execute("COMMIT")
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    db.close()
else:
    sql = f"""
INSERT INTO entries (device, device_key, name, seconds)
  SELECT 'ent-' || k, 'ent-' || k, 'E' || k, {SECONDS} FROM generate_series({first}::bigint, {last - 1}::bigint) AS k;
INSERT INTO daily_entries (day, device, device_key, name, moves, frames, run)
  SELECT '{date}', 'pop-' || k, 'pop-' || k, 'P' || k, {MOVES}, {FRAMES}, '1L' FROM generate_series({first}::bigint, {last - 1}::bigint) AS k;
VACUUM ANALYZE entries;
VACUUM ANALYZE daily_entries;
"""
    subprocess.run(["psql", "-q", "-X", "-v", "ON_ERROR_STOP=1", url, "-c", sql.split(";\n")[0]], check=True)
    for stmt in [s for s in sql.split(";\n")[1:] if s.strip()]:
        subprocess.run(["psql", "-q", "-X", "-v", "ON_ERROR_STOP=1", url, "-c", stmt], check=True)
