<?php
// The plainest service with the leaderboard's two endpoints, for the
// benchmark only: PHP 8.2 with PDO SQLite (WAL, prepared statements) behind
// nginx and php-fpm. Shared by both endpoints: the database and the checks
// every request makes.
function zv_db(): PDO {
    $db = new PDO('sqlite:' . __DIR__ . '/peer.db', null, null, [PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION]);
    $db->exec('PRAGMA busy_timeout = 5000; PRAGMA synchronous = NORMAL');
    return $db;
}

function zv_refuse(int $status, string $why): void {
    http_response_code($status);
    header('Content-Type: text/plain; charset=utf-8');
    exit($why . "\n");
}

if ($_SERVER['REQUEST_METHOD'] !== 'POST') zv_refuse(405, 'method not allowed');
if (($_POST['hash'] ?? null) !== '4817') zv_refuse(403, 'wrong client value');
if (($_POST['id'] ?? '') === '') zv_refuse(400, 'missing field id');
header('Content-Type: text/plain; charset=utf-8');
