<?php
// Run once by the benchmark before it measures.
$db = new PDO('sqlite:' . __DIR__ . '/peer.db');
$db->exec('PRAGMA journal_mode = WAL');
$db->exec('CREATE TABLE IF NOT EXISTS entries (device TEXT PRIMARY KEY, name TEXT NOT NULL, seconds INTEGER NOT NULL)');
$db->exec('CREATE INDEX IF NOT EXISTS entries_rank ON entries (seconds)');
echo "ok\n";
